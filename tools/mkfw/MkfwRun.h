#pragma once

#include "tools/common/ExitCode.h"

#include <iosfwd>
#include <span>
#include <string>

namespace zelvano::mkfw {

// The exit codes are those of every tool of the project.
inline constexpr int kExitWritten = tools::toInt(tools::ExitCode::Success);
inline constexpr int kExitBadArguments = tools::toInt(tools::ExitCode::Usage);
inline constexpr int kExitBadInput = tools::toInt(tools::ExitCode::File);
inline constexpr int kExitBadPassword = tools::toInt(tools::ExitCode::Password);
inline constexpr int kExitNotWritten = tools::toInt(tools::ExitCode::File);

// Where the password comes from unless a password file is named: a stream, or the terminal on
// standard input (prompted on err, not echoed, given up on a stop request).
struct PasswordInput {
    std::istream& stream;
    bool isTerminal = false;
};

// The whole tool: arguments without the program name.
[[nodiscard]] int runMkfw(std::span<const std::string> arguments, PasswordInput passwordInput,
                          std::ostream& out, std::ostream& err);

} // namespace zelvano::mkfw
