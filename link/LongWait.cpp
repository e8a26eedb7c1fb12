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

} // namespace zelvano
