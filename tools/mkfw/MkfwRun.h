#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace zelvano::mkfw {

inline constexpr int kExitWritten = 0;
inline constexpr int kExitBadArguments = 1;
inline constexpr int kExitBadInput = 2;
inline constexpr int kExitNotWritten = 3;

// The whole tool: arguments without the program name; the password comes from passwordInput unless
// a password file is named.
[[nodiscard]] int runMkfw(std::span<const std::string> arguments, std::istream& passwordInput,
                          std::ostream& out, std::ostream& err);

} // namespace zelvano::mkfw
