#pragma once

#include "ConsoleHost.h"
#include "ExitCodes.h"

#include <ostream>

namespace zelvano::cli {

// The exit code of an update's end, telling a missing password from a cancelled question; the
// damaged unlock section, for which the window shows no box, is said on err.
[[nodiscard]] ExitCode exitCodeForUpdate(UpdateOutcome outcome, const ConsoleHost& host, std::ostream& err);

} // namespace zelvano::cli
