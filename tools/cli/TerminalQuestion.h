#pragma once

#include "CliEnvironment.h"

#include <functional>

namespace zelvano::cli {

// Asks the person at the terminal a question the tool has printed: "[j/N]", then a line from
// standard input; true only for "j", "ja", "y" or "yes". Empty when standard input is no terminal:
// then nobody can answer, and the question is declined without a word read.
[[nodiscard]] std::function<bool()> terminalConfirmation(CliEnvironment& environment);

// Whether a typed answer says yes.
[[nodiscard]] bool meansYes(std::string answer);

} // namespace zelvano::cli
