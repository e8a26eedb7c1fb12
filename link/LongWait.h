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

} // namespace zelvano
