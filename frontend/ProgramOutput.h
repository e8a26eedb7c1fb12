#pragma once

#include <string_view>

namespace zelvano {

// The exit status of a program whose standard output could not take what it printed: the
// command-line tools' class for files and output that cannot be written.
inline constexpr int kExitOutputLost = 6;

// Prints text (a usage or a version line) on standard output and makes sure it went out. Returns
// the program's exit status: 0, or kExitOutputLost after saying why on standard error.
[[nodiscard]] int printAndEnd(std::string_view program, std::string_view text);

} // namespace zelvano
