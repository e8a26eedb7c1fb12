#pragma once

#include "CliEnvironment.h"
#include "CliOptions.h"
#include "ExitCodes.h"

namespace zelvano::cli {

// --watch: a station on a production line. The command (firmware update, config set) runs on each
// drive as its adapter appears: the --port devices as their device appears, and without --port (or
// with --all-drives) every drive adapter discovery finds. Each drive is served once, on a thread of
// its own, until it has gone again; its record line goes to --log and a line to standard output as
// it is done. A stop request ends the station once the drives in work are done or safely stopped;
// the exit code is then that of a run over those drives.
[[nodiscard]] ExitCode runStation(CliEnvironment& environment, const CliOptions& options);

} // namespace zelvano::cli
