#pragma once

#include "CliEnvironment.h"

#include <string>
#include <vector>

namespace zelvano::cli {

// Runs one zelvano-cli command line (without the program's name); returns the exit status.
[[nodiscard]] int runCli(const std::vector<std::string>& arguments, CliEnvironment& environment);

} // namespace zelvano::cli
