#pragma once

#include "CliEnvironment.h"
#include "CliOptions.h"
#include "ExitCodes.h"

namespace zelvano::cli {

// identify, config get, config set, action and firmware update on every drive the command line
// names at once, then a summary (text, or one JSON document with --json) on standard output and
// the exit code of the worst drive. Questions are put once for all drives, the password is read
// and the firmware file checked once, and every value and port is checked before any port opens.
[[nodiscard]] ExitCode runOnSeveralDrives(CliEnvironment& environment, const CliOptions& options);

} // namespace zelvano::cli
