/*
 * Runs one job against several drives at the same time and gathers a report for each.
 * runOnEveryDrive starts a thread per drive; each thread goes through serveDrive, which has
 * runOneDrive call the job with private streams and options and then appends the finished report
 * to the record. The threads share the board, the record, the job, the common answers and the stop
 * token, while each fills its own slot of the reports. driveResultText and driveFailureName serve
 * the jobs, which use them to put a session's end into words.
 */
#include "MultiDrive.h"

#include "DriveBoard.h"
#include "RunLog.h"
#include "TextFormat.h"
#include "link/Cancellation.h"
#include "service/UpdateTexts.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>

#include <QThread>

namespace zelvano::cli {
namespace {

// A drive's own port list holds only its --port entry: discovery is done once before the threads.
class NoDevices final : public PortDeviceSource {
public:
    PortDeviceList listDevices() override { return {}; }
};

// Keeps the drives' order, because a drive's index in the list also picks its line on the board.
std::vector<DriveBoard::Drive> boardDrives(const std::vector<DriveTarget>& drives)
{
    std::vector<DriveBoard::Drive> lines;
    for (const DriveTarget& drive : drives) {
        lines.push_back({drive.device, drive.serialNumber});
    }
    return lines;
}

// The surroundings built here live on this thread's stack and the job gets references to them, so
// a job must not keep any of them after it returns.
DriveReport runOneDrive(CliEnvironment& shared, const CliOptions& options, const DriveTarget& target,
                        std::size_t index, DriveBoard& board, const HostAnswers& sharedAnswers,
                        const DriveJob& job)
{
    const auto started = std::chrono::steady_clock::now();
    // Output is collected and handed over in the report, so the texts of drives running side by
    // side cannot mix.
    std::ostringstream out;
    DriveLineStream err(board, index);
    // An empty stream ends at the first read, so a job cannot wait here for input or take what was
    // typed for the whole run.
    std::istringstream noInput;
    NoDevices devices;
    CliEnvironment environment{out,
                               err,
                               noInput,
                               false,
                               shared.errIsTerminal,
                               shared.clock,
                               devices,
                               shared.programFolder,
                               shared.stateFolder,
                               shared.stop};
    CliOptions own = options;
    own.ports = {target.device};
    DriveLineProgress progress(board, index);
    // A copy, because progressView points to this thread's own progress object while sharedAnswers
    // serves the other threads too.
    HostAnswers answers = sharedAnswers;
    answers.progressView = &progress;
    answers.notice = [&board](const std::string& text) { board.notice(text); };
    DriveRun run{environment, own, answers, target};
    const DriveOutcome outcome = job(run);

    DriveReport report;
    report.device = target.device;
    report.serialNumber = target.serialNumber;
    report.versionBefore = outcome.versionBefore;
    report.versionAfter = outcome.versionAfter;
    report.exitCode = outcome.exitCode;
    // A drive that finished before the stop request reports 0, even if the shared token has a
    // reason by now.
    report.stopSignal = outcome.exitCode == ExitCode::Interrupted ? shared.stop.reason() : 0;
    report.result = outcome.result;
    report.failure = outcome.failure;
    report.dumps = outcome.dumps;
    report.output = out.str();
    report.outputIsJson = outcome.outputIsJson;
    report.retries = outcome.retries;
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    board.setPhase(index, report.result + " (" + secondsText(report.seconds) + " s)", std::nullopt);
    return report;
}

// What a drive's result says for an end without a box of its own, in words and by name.
struct QuietEnd {
    ExitCode code;
    const char* text;
    const char* name;
};
// A code without an entry falls through to what the two functions below build themselves, usually
// a text with the bare number.
constexpr QuietEnd kQuietEnds[] = {
    {ExitCode::Port, "kein Antriebsport", "no-drive-port"},
    {ExitCode::NotConfirmed, "nicht bestätigt", "not-confirmed"},
    {ExitCode::DriveRefused, "nicht geschrieben", "not-written"},
    {ExitCode::File, text::kUnlockSectionDamaged, "file-refused"},
    {ExitCode::Interrupted, "abgebrochen", "interrupted"},
};

} // namespace

std::string driveResultText(const ConsoleHost& host, ExitCode code, std::string_view successText)
{
    if (code == ExitCode::Success) {
        return std::string(successText);
    }
    // A box's first line is its headline; the summary and the record keep one line per drive.
    if (const std::optional<Failure>& failure = host.firstFailure()) {
        const std::string text = failureText(*failure);
        // Without a line break find gives npos, and substr then returns the whole text.
        return text.substr(0, text.find('\n'));
    }
    for (const QuietEnd& end : kQuietEnds) {
        if (end.code == code) {
            return end.text;
        }
    }
    return "Exit-Code " + std::to_string(toInt(code));
}

std::string driveFailureName(const ConsoleHost& host, ExitCode code)
{
    if (code == ExitCode::Success) {
        return {};
    }
    // An interruption or a missing confirmation keeps its own name even when a box was shown
    // before: with a box and Interrupted the name is "interrupted", while driveResultText still
    // gives the box's headline.
    if (const std::optional<Failure>& failure = host.firstFailure();
        failure && code != ExitCode::Interrupted && code != ExitCode::NotConfirmed) {
        return failureName(failure->kind);
    }
    for (const QuietEnd& end : kQuietEnds) {
        if (end.code == code) {
            return end.name;
        }
    }
    return code == ExitCode::OutputLost ? "output-lost" : "exit-code-" + std::to_string(toInt(code));
}

DriveReport serveDrive(CliEnvironment& environment, const CliOptions& options, const DriveTarget& target,
                       std::size_t index, DriveBoard& board, const HostAnswers& answers,
                       const RunOperation& operation, RunLog* log, const DriveJob& job)
{
    DriveReport report = runOneDrive(environment, options, target, index, board, answers, job);
    std::string reason;
    // This runs on the drive's own thread, so several threads may call append on the same log at
    // the same time.
    if (log != nullptr && !log->append(operation, report, std::chrono::system_clock::now(), reason)) {
        board.message(index, "Das Protokoll kann nicht geschrieben werden: " + reason);
        // The higher code wins: Success becomes File, while a job that ended with a code above
        // File keeps it.
        report.exitCode = std::max(report.exitCode, ExitCode::File);
    }
    return report;
}

std::vector<DriveReport> runOnEveryDrive(CliEnvironment& environment, const CliOptions& options,
                                         const std::vector<DriveTarget>& drives, const HostAnswers& answers,
                                         const RunOperation& operation, RunLog* log, const DriveJob& job)
{
    DriveBoard board(environment.err, environment.errIsTerminal, boardDrives(drives), options.quiet);
    board.start();
    // Sized before the first thread starts, so the elements never move and each thread can write
    // its own without a lock.
    std::vector<DriveReport> reports(drives.size());
    // QThreads rather than plain threads: the port's notifiers want a thread with an event dispatcher,
    // although nothing runs an event loop.
    std::vector<std::unique_ptr<QThread>> threads;
    for (std::size_t i = 0; i < drives.size(); ++i) {
        // The index is captured by value because the loop changes it while the thread runs; the
        // rest is captured by reference and stays alive until the waits below are over.
        threads.emplace_back(QThread::create([&, i] {
            reports[i] = serveDrive(environment, options, drives[i], i, board, answers, operation, log, job);
        }));
        threads.back()->start();
    }
    // Each thread must have ended before the board, the reports and the QThread objects go away;
    // Qt does not allow destroying a running QThread.
    for (const std::unique_ptr<QThread>& thread : threads) {
        thread->wait();
    }
    return reports;
}

} // namespace zelvano::cli
