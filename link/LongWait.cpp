#include "link/LongWait.h"

#include <utility>

namespace zelvano {
namespace {

std::function<void()>& hook()
{
    static std::function<void()> current;
    return current;
}

} // namespace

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
