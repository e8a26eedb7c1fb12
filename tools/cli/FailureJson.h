#pragma once

#include "ConsoleHost.h"

#include <ostream>

namespace zelvano::cli {

// The --json document of a command that ended without its own: the exit code, the box's first
// line, the failure's name (driveFailureName) and the reason under the box (null when none).
void printFailureJson(std::ostream& out, const ConsoleHost& host, ExitCode code);

} // namespace zelvano::cli
