#pragma once

#include <chrono>
#include <functional>

namespace zelvano {

// What the program does while a port waits on its own for longer than a moment (a network port
// connecting and waiting for its server's answers): the window lets Qt paint meanwhile, as it does
// during the waits of an exchange; elsewhere nothing. Such waits go in slices of kLongWaitSlice and
// call duringLongWait() between them.
inline constexpr std::chrono::milliseconds kLongWaitSlice{10};

void setLongWaitHook(std::function<void()> hook);
void duringLongWait();

// Whether the long waits of this thread must end now: what the innermost ScopedLongWaitStop says,
// or false. Waits below a seam that knows no stop requests (connecting a socket) look here.
[[nodiscard]] bool longWaitStopped();

// For its lifetime, longWaitStopped() on this thread asks stopped().
class ScopedLongWaitStop {
public:
    explicit ScopedLongWaitStop(std::function<bool()> stopped);
    ~ScopedLongWaitStop();
    ScopedLongWaitStop(const ScopedLongWaitStop&) = delete;
    ScopedLongWaitStop& operator=(const ScopedLongWaitStop&) = delete;

private:
    std::function<bool()> m_outer;
};

// For loops that may find work at every turn (a server that floods) and so never wait: calls
// duringLongWait() once a slice has passed since the last call.
class LongWaitPacer {
public:
    void tick();

private:
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
};

} // namespace zelvano
