#pragma once

#include "CliEnvironment.h"
#include "CliOptions.h"
#include "ExitCodes.h"
#include "FirmwareDriveJob.h"
#include "MultiDrive.h"
#include "RunLog.h"

#include <optional>
#include <vector>

namespace zelvano::cli {

// identify, config get, config set, action and firmware update on every drive the command line
// names at once, then a summary (text, or one JSON document with --json) on standard output and
// the exit code of the worst drive. Questions are put once for all drives, the password is read
// and the firmware file checked once, and every value and port is checked before any port opens.
[[nodiscard]] ExitCode runOnSeveralDrives(CliEnvironment& environment, const CliOptions& options);

// What a run over drives settles before its first drive. The job may refer to the firmware, so a
// run stays where it was made.
struct PreparedRun {
    // Empty for the firmware update until openRun, which reads the firmware first.
    DriveJob job;
    HostAnswers answers;
    RunOperation operation;
    // Put once for all drives before any port opens.
    const char* question = nullptr;
    bool needsFirmware = false;
    std::optional<RunLog> log;
    PreparedFirmware firmware;
};

// Checks everything that needs neither a drive nor a question and makes the job; the exit code,
// with the message on err, when the command line or a file it names is wrong.
[[nodiscard]] ExitCode planRun(CliEnvironment& environment, const CliOptions& options, PreparedRun& run);
// Opens the record, puts the question, and for an update makes the dump folders of the drives named,
// reads the firmware once and makes the job (with folderPerDrive each drive's patched dump goes to
// a folder of its own). Success when drives may be served.
[[nodiscard]] ExitCode openRun(CliEnvironment& environment, const CliOptions& options,
                               const std::vector<DriveTarget>& drives, bool folderPerDrive, PreparedRun& run);

} // namespace zelvano::cli
