#pragma once

#include "CliEnvironment.h"
#include "CliOptions.h"
#include "ConsoleHost.h"
#include "ExitCodes.h"
#include "service/FirmwareUpdate.h"

#include <ostream>
#include <string>

namespace zelvano::cli {

// Where an update of this command line looks and writes: beside the program or in the user's
// folders, --dump-dir, the state folder of the surroundings.
[[nodiscard]] UpdateFolders updateFolders(const CliEnvironment& environment, const CliOptions& options);

// The window only says "Firmwaredatei nicht gefunden"; this line says what really happened (empty
// when the file opens after all).
[[nodiscard]] std::string whyFileDoesNotOpen(const std::string& path);

// The exit code of an update's end, telling a missing password from a cancelled question; the
// reason a file does not open and the damaged unlock section, for which the window shows no box,
// are said on err.
[[nodiscard]] ExitCode exitCodeForUpdate(const Outcome& outcome, const ConsoleHost& host,
                                         const std::string& path, std::ostream& err);

// A transferred update that lost a dump is done on the drive, with output lost; any other code
// stands as it is.
[[nodiscard]] ExitCode withLostDumps(ExitCode code, bool lostADump);

} // namespace zelvano::cli
