#pragma once

#include "CliEnvironment.h"
#include "CliOptions.h"
#include "ConsoleHost.h"
#include "DriveReport.h"
#include "DriveTargets.h"

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

namespace zelvano::cli {

class DriveBoard;
class RunLog;

// What one drive's job gets: surroundings of its own (its output, its messages, a port list that
// holds only its port), the command line with only its port, and the answers every drive shares,
// with the progress going to its line.
struct DriveRun {
    CliEnvironment& environment;
    const CliOptions& options;
    const HostAnswers& answers;
    const DriveTarget& target;
};

// What a job found; the runner adds the device, serial number and time.
struct DriveOutcome {
    ExitCode exitCode = ExitCode::Success;
    std::string result;
    // driveFailureName of the result.
    std::string failure;
    std::vector<std::string> dumps;
    std::string versionBefore;
    std::string versionAfter;
    bool outputIsJson = false;
    // Bootloader requests tried again, for the jobs that use the bootloader.
    std::optional<int> retries;
};

using DriveJob = std::function<DriveOutcome(DriveRun&)>;

// Runs the job on every drive at once, each on a thread of its own that builds, uses and ends its
// own port and session: a silent or failing drive holds up only its own thread. Each drive's line
// goes to the record (when there is one) the moment that drive is done. The reports come in the
// drives' order.
[[nodiscard]] std::vector<DriveReport> runOnEveryDrive(CliEnvironment& environment, const CliOptions& options,
                                                       const std::vector<DriveTarget>& drives,
                                                       const HostAnswers& answers,
                                                       const RunOperation& operation, RunLog* log,
                                                       const DriveJob& job);

// One drive's job on the calling thread, with its messages and progress on its line (index) of the
// board, then its line in the record (when there is one); a line that cannot be written counts as
// the file class for the drive.
[[nodiscard]] DriveReport serveDrive(CliEnvironment& environment, const CliOptions& options,
                                     const DriveTarget& target, std::size_t index, DriveBoard& board,
                                     const HostAnswers& answers, const RunOperation& operation, RunLog* log,
                                     const DriveJob& job);

// The box that decided a drive's result (the first line of the first failure box), or successText for
// a success.
[[nodiscard]] std::string driveResultText(const ConsoleHost& host, ExitCode code,
                                          std::string_view successText);
// The same result's language-free name for programs that read it: the kind of the first failure
// box (failureName), a name of the end without a box, or empty for a success.
[[nodiscard]] std::string driveFailureName(const ConsoleHost& host, ExitCode code);

} // namespace zelvano::cli
