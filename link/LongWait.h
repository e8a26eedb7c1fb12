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

// For loops that may find work at every turn (a server that floods) and so never wait: calls
// duringLongWait() once a slice has passed since the last call.
class LongWaitPacer {
public:
    void tick();

private:
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
};

} // namespace zelvano
