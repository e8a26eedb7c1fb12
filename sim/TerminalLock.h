#pragma once

#include <string>

namespace zelvano::sim {

// Whether the lock file at path (the serial programs' "LCK.." file, its first line the owner's
// process id) is held by a program that still runs. A lock whose owner has died, killed before it
// could remove it, holds nothing; a file that cannot be read or names no process counts as held.
[[nodiscard]] bool lockFileHeld(const std::string& path);

// Whether another program holds the lock of the terminal at slavePath ("/dev/pts/N").
[[nodiscard]] bool terminalLockedByAnotherProgram(const std::string& slavePath);

} // namespace zelvano::sim
