/*
 * Carries a command line out on several drives, from choosing them to the summary and the exit
 * code. runOnSeveralDrives resolves the targets, has planRun turn the words into a job, has
 * openRun do what needs files or an answer, and then gives the job to runOnEveryDrive. PreparedRun
 * carries the results from step to step, so planRun must come before openRun, which for a firmware
 * update supplies the job planRun left empty. The other jobs differ in the work they pass to
 * onConnectedDrive, which handles connecting and the outcome for all of them.
 */
#include "MultiDriveCommands.h"

#include "CliSession.h"
#include "ConfigChanges.h"
#include "ConfigDryRun.h"
#include "ConfigFile.h"
#include "ConfigReport.h"
#include "DriveActions.h"
#include "FirmwareDriveJob.h"
#include "MultiDrive.h"
#include "RunLog.h"
#include "Summary.h"
#include "TerminalQuestion.h"
#include "service/ServiceTexts.h"

#include <algorithm>
#include <memory>
#include <optional>

#include <QString>
#include <QSysInfo>

namespace zelvano::cli {
namespace {

// Both are positions in options.words, where 0 is the command itself: in "config set" the second
// word is a subcommand, in "action auf" it is the action's name.
constexpr std::size_t kSubCommand = 1;
constexpr std::size_t kActionOperand = 1;
constexpr const char* kDone = "OK";
constexpr const char* kDryRunDone = "OK (--dry-run)";

// A job on a connected drive: it returns the exit code of its own part.
using ConnectedWork = std::function<ExitCode(CliSession&, std::ostream& out)>;

// Builds the session on the calling thread, runs the work if the drive answers, and derives the
// result text and failure name from the session's host and the exit code. The session ends with
// this function, so the work must not keep a reference to it.
DriveOutcome onConnectedDrive(DriveRun& run, const ConnectedWork& work, std::string_view successText)
{
    CliSession session(run.environment, run.options, run.answers);
    DriveOutcome outcome;
    const bool connected = session.connect();
    outcome.versionBefore = session.settings().members().softwareVersion;
    // The jobs that come through here do not replace the drive's software, so one reading serves
    // for before and after.
    outcome.versionAfter = outcome.versionBefore;
    // The work is skipped when connecting failed; the session then supplies the exit code.
    outcome.exitCode = connected ? work(session, run.environment.out) : session.result(ExitCode::Port);
    outcome.result = driveResultText(session.host(), outcome.exitCode, successText);
    // Zero repeats leave retries unset, so a report holds either no number or a positive one.
    if (const int repeats = session.exchange().repeats(); repeats > 0) {
        outcome.retries = repeats;
    }
    outcome.failure = driveFailureName(session.host(), outcome.exitCode);
    return outcome;
}

// Connecting already does all that identify needs, so the work only passes on the session's
// result.
DriveJob identifyJob()
{
    return [](DriveRun& run) {
        return onConnectedDrive(
            run, [](CliSession& session, std::ostream&) { return session.result(); }, kDone);
    };
}

// The format is fixed when the job is made, and outputIsJson is set to match, so that whoever
// reads the report knows how to treat the collected output. It is set for a failed connection too,
// when nothing was printed.
DriveJob configGetJob(bool json)
{
    return [json](DriveRun& run) {
        DriveOutcome outcome = onConnectedDrive(
            run,
            [json](CliSession& session, std::ostream& out) {
                if (json) {
                    printConfigurationJson(out, session.settings(), session.data(), ConfigJson::InSummary);
                } else {
                    printConfiguration(out, session.settings(), session.data());
                }
                return ExitCode::Success;
            },
            kDone);
        outcome.outputIsJson = json;
        return outcome;
    };
}

// The job owns the changes, since it outlives the parsed plan they came from. One job object
// serves all threads, so the changes are only read, and the inner lambda may refer to them because
// onConnectedDrive calls it before returning.
DriveJob configSetJob(ConfigChanges changes, bool dryRun)
{
    return [changes = std::move(changes), dryRun](DriveRun& run) {
        return onConnectedDrive(
            run,
            [&changes, dryRun](CliSession& session, std::ostream& out) {
                return setConfiguration(session, changes, dryRun, out);
            },
            dryRun ? kDryRunDone : text::kConfigurationWritten);
    };
}

// The entry is held by reference, so it must stay in place until the last drive has finished.
DriveJob actionJob(const ActionEntry& entry)
{
    return [&entry](DriveRun& run) {
        return onConnectedDrive(
            run,
            [&entry](CliSession& session, std::ostream& out) {
                entry.press(session.session());
                // press hands nothing back here, so the outcome is read from the host afterwards.
                // A declined question is checked first and ends the job before any values are
                // printed.
                if (session.host().questionDeclined()) {
                    return ExitCode::NotConfirmed;
                }
                // The positions are shown only after an action without a failure. The int{} makes
                // the stream print a number even where a field has a character-sized type.
                if (entry.readsEndPositions && !session.host().failure()) {
                    const OperatingValues& values = session.data().values();
                    out << "Endlage Zu: " << int{values.endPositionClosed} << '\n'
                        << "Endlage Auf: " << int{values.endPositionOpen} << '\n';
                }
                return session.result();
            },
            kDone);
    };
}

// The command's own words in the record: "config set speed=langsam", "action auf".
std::string operationName(const CliOptions& options, bool withOperands)
{
    // The list must hold at least the command, as at(0) throws on an empty one. Without operands
    // at most two words are used: "firmware update x.bin" becomes "firmware update".
    std::string name = options.words.at(0);
    const std::size_t words =
        withOperands ? options.words.size() : std::min<std::size_t>(options.words.size(), 2);
    for (std::size_t i = 1; i < words; ++i) {
        name += ' ' + options.words[i];
    }
    return name;
}

// The question once, in the window's words, answered by --yes or with Cancel.
bool confirmed(CliEnvironment& environment, const PreparedRun& plan)
{
    // An action that asks nothing first counts as confirmed.
    if (plan.question == nullptr) {
        return true;
    }
    // Starts from fresh answers rather than the plan's, which are already marked askedBefore for
    // the drives; only the --yes choice is carried over.
    HostAnswers answers;
    answers.assumeYes = plan.answers.assumeYes;
    answers.confirm = terminalConfirmation(environment);
    ConsoleHost asker(environment.err, std::move(answers));
    return asker.askOkCancel(plan.question);
}

} // namespace

// Picks the job from the first two words and prints nothing unless it refuses the command. On a
// refusal the plan is partly filled and must not be run.
ExitCode planRun(CliEnvironment& environment, const CliOptions& options, PreparedRun& plan)
{
    const std::string& command = options.words.at(0);
    const std::string sub = options.words.size() > kSubCommand ? options.words[kSubCommand] : std::string();
    // The update's file operand is left out of the name; openRun puts the file's name and checksum
    // into fields of their own.
    plan.operation.name = operationName(options, command != "firmware");
    plan.operation.host = QSysInfo::machineHostName().toStdString();
    plan.answers.assumeYes = options.yes;
    plan.answers.askedBefore = true;
    if (command == "identify") {
        // With --output a "config get" does not match here and ends in the refusal at the bottom.
        plan.job = identifyJob();
    } else if (command == "config" && sub == "get" && !options.outputFile) {
        plan.job = configGetJob(options.json);
    } else if (command == "config" && sub == "set") {
        // Values are parsed once, before any thread exists, so a wrong one ends the run with no
        // drive touched.
        ConfigSetPlan parsed = planConfigSet(options);
        if (parsed.code != ExitCode::Success) {
            environment.err << parsed.error << '\n';
            return parsed.code;
        }
        plan.job = configSetJob(std::move(parsed.changes), options.dryRun);
    } else if (command == "action") {
        const ActionEntry* entry = findAction(options.words.at(kActionOperand));
        if (entry == nullptr) {
            environment.err << "unknown action: " << options.words.at(kActionOperand) << " (" << kActionNames
                            << ")\n";
            return ExitCode::Usage;
        }
        // A null question makes confirmed return true without asking.
        plan.question = entry->asksFirst ? text::kMasterResetQuestion : nullptr;
        plan.job = actionJob(*entry);
    } else if (command == "firmware" && sub == "update") {
        // The job stays empty here; openRun makes it once the firmware has been read.
        plan.needsFirmware = true;
    } else {
        // For "config get" with an output file this reads "config get --output serves one drive:
        // give one --port, without --all-drives and --log".
        environment.err << command << (sub.empty() ? "" : " " + sub)
                        << (options.outputFile ? " --output" : "")
                        << " serves one drive: give one --port, without --all-drives and --log\n";
        return ExitCode::Usage;
    }
    return ExitCode::Success;
}

// The order matters: a record that cannot be opened ends the run before the user is asked
// anything, and a declined question ends it before folders are made or firmware is read.
ExitCode openRun(CliEnvironment& environment, const CliOptions& options,
                 const std::vector<DriveTarget>& drives, bool folderPerDrive, PreparedRun& run)
{
    if (options.logFile) {
        std::string reason;
        std::optional<RunLog> log = RunLog::open(*options.logFile, reason);
        if (!log) {
            environment.err << "Das Protokoll " << *options.logFile
                            << " kann nicht geöffnet werden: " << reason << '\n';
            return ExitCode::File;
        }
        run.log.emplace(std::move(*log));
    }
    if (!confirmed(environment, run)) {
        return ExitCode::NotConfirmed;
    }
    // For other commands planRun has already made the job.
    if (!run.needsFirmware) {
        return ExitCode::Success;
    }
    // The file's dump goes there first, then each drive's in a folder of its own below it.
    if (const ExitCode folders = prepareDumpFolders(environment, options, drives);
        folders != ExitCode::Success) {
        return folders;
    }
    if (const ExitCode prepared = prepareFirmware(environment, options, run.firmware);
        prepared != ExitCode::Success) {
        return prepared;
    }
    // These are known only after prepareFirmware has filled run.firmware, and they must be set
    // before the drives run, because each record line is written with this operation.
    run.operation.firmwareFile = run.firmware.fileName;
    run.operation.firmwareSha256 = run.firmware.sha256;
    // The job is given run.firmware itself, so the run must stay alive and unmoved until all
    // drives are done.
    run.job = firmwareUpdateJob(environment, options, run.firmware, folderPerDrive);
    return ExitCode::Success;
}

ExitCode runOnSeveralDrives(CliEnvironment& environment, const CliOptions& options)
{
    const DriveTargets targets = resolveDriveTargets(options, environment.devices.listDevices());
    if (!targets.error.empty()) {
        environment.err << targets.error << '\n';
        return ExitCode::Usage;
    }
    // Planning comes before the check for an empty drive list, so a wrong command is reported as
    // such even with no adapter plugged in.
    PreparedRun run;
    if (const ExitCode planned = planRun(environment, options, run); planned != ExitCode::Success) {
        return planned;
    }
    if (targets.drives.empty()) {
        environment.err << "Kein Antriebsport gefunden\n";
        return ExitCode::Port;
    }
    // A single drive needs no folder of its own, so folderPerDrive is set from two drives on.
    if (const ExitCode opened = openRun(environment, options, targets.drives, targets.drives.size() > 1, run);
        opened != ExitCode::Success) {
        return opened;
    }
    // Returns after the last drive has finished, so the summary sees complete reports. Without a
    // log file the record pointer is null and serveDrive skips it.
    const std::vector<DriveReport> reports =
        runOnEveryDrive(environment, options, targets.drives, run.answers, run.operation,
                        run.log ? &*run.log : nullptr, run.job);
    if (options.json) {
        printSummaryJson(environment.out, run.operation, reports);
    } else {
        printSummary(environment.out, reports);
    }
    // Flushed so that the summary has left this stream's buffer before the exit code is returned.
    environment.out << std::flush;
    return summaryExitCode(reports);
}

} // namespace zelvano::cli
