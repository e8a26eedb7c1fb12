#include "link/LongWait.h"

#include <utility>

namespace zelvano {
namespace {

std::function<void()>& hook()
{
    static std::function<void()> current;
    return current;
}

// Several drives wait side by side, each on a thread of its own with its own stop.
std::function<bool()>& stopCheck()
{
    thread_local std::function<bool()> current;
    return current;
}

} // namespace

bool longWaitStopped()
{
    return stopCheck() && stopCheck()();
}

ScopedLongWaitStop::ScopedLongWaitStop(std::function<bool()> stopped) : m_outer(std::move(stopCheck()))
{
    stopCheck() = std::move(stopped);
}

ScopedLongWaitStop::~ScopedLongWaitStop()
{
    stopCheck() = std::move(m_outer);
}

void setLongWaitHook(std::function<void()> newHook)
{
    hook() = std::move(newHook);
}

void duringLongWait()
{
    if (hook()) {
        hook()();
    }
}

void LongWaitPacer::tick()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - m_last >= kLongWaitSlice) {
        m_last = now;
        duringLongWait();
    }
}

} // namespace zelvano
