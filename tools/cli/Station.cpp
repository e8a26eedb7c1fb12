#include "Station.h"

#include "DriveBoard.h"
#include "MultiDriveCommands.h"
#include "SharedLines.h"
#include "Summary.h"
#include "link/Cancellation.h"
#include "link/Clock.h"
#include "link/PortFactory.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <sstream>

namespace zelvano::cli {
namespace {

// A drive plugged in waits at most this long to be seen. A look for the drive adapters lists the
// system's devices, some milliseconds of work each time.
constexpr int kLookEveryMs = 500;

constexpr const char* kWaiting = "Station: wartet auf Antriebe; ein Stoppsignal (Strg-C) beendet sie.";

// A drive the station has seen: in work, or done and not yet gone.
struct SeenDrive {
    DriveTarget target;
    std::unique_ptr<QThread> thread;
    std::atomic<bool> done{false};
    DriveReport report;
    bool reported = false;
    bool present = true;
};

bool isSeen(const std::list<SeenDrive>& seen, const std::string& device)
{
    return std::any_of(seen.begin(), seen.end(),
                       [&](const SeenDrive& d) { return d.target.device == device; });
}

// The drives there now: each named device that exists (a server's address is always there), then
// with discover every drive adapter found. The system's devices are listed only for discovery or
// for the serial number of a named device just come.
std::vector<DriveTarget> presentDrives(const CliOptions& options, PortDeviceSource& devices, bool discover,
                                       const std::list<SeenDrive>& seen)
{
    CliOptions probe;
    probe.allDrives = discover;
    bool newcomer = false;
    for (const std::string& device : options.ports) {
        std::error_code ignored;
        if (portKindOf(device) == PortKind::Network ||
            std::filesystem::exists(std::filesystem::u8path(device), ignored)) {
            probe.ports.push_back(device);
            newcomer = newcomer || !isSeen(seen, device);
        }
    }
    return resolveDriveTargets(probe, discover || newcomer ? devices.listDevices() : PortDeviceList{}).drives;
}

// The summary's lines of one drive (its output, its line) without the count of drives.
std::string driveLines(const DriveReport& report)
{
    std::ostringstream summary;
    printSummary(summary, {report});
    std::string text = summary.str();
    const std::size_t countLine = text.rfind('\n', text.size() - 2);
    return countLine == std::string::npos ? std::string() : text.substr(0, countLine + 1);
}

class Station {
public:
    Station(CliEnvironment& environment, const CliOptions& options, PreparedRun& run)
        : m_environment(environment), m_options(options), m_run(run)
    {
    }

    ~Station()
    {
        for (SeenDrive& drive : m_seen) {
            drive.thread->wait();
        }
    }

    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    std::vector<DriveReport> run()
    {
        const bool discover = m_options.ports.empty() || m_options.allDrives;
        for (;;) {
            const bool stopping = m_environment.stop.cancelled();
            if (!stopping) {
                look(presentDrives(m_options, m_environment.devices, discover, m_seen));
            }
            reportDone();
            std::erase_if(m_seen, [](const SeenDrive& d) { return d.reported && !d.present; });
            if (stopping &&
                std::all_of(m_seen.begin(), m_seen.end(), [](const SeenDrive& d) { return d.reported; })) {
                return m_reports;
            }
            m_environment.clock.sleepMs(kLookEveryMs);
        }
    }

private:
    void look(const std::vector<DriveTarget>& present)
    {
        for (SeenDrive& drive : m_seen) {
            drive.present = std::any_of(present.begin(), present.end(), [&](const DriveTarget& t) {
                return t.device == drive.target.device;
            });
        }
        for (const DriveTarget& target : present) {
            if (!isSeen(m_seen, target.device)) {
                start(m_seen.emplace_back(), target);
            }
        }
    }

    void start(SeenDrive& drive, const DriveTarget& target)
    {
        drive.target = target;
        // QThreads rather than plain threads: the port's notifiers want a thread with an event
        // dispatcher.
        drive.thread.reset(QThread::create([this, &drive] {
            SharedLines err(m_environment.err, m_writing);
            DriveBoard board(err, false, {{drive.target.device, drive.target.serialNumber}}, m_options.quiet);
            board.start();
            drive.report = serveDrive(m_environment, m_options, drive.target, 0, board, m_run.answers,
                                      m_run.operation, m_run.log ? &*m_run.log : nullptr, m_run.job);
            drive.done = true;
        }));
        drive.thread->start();
    }

    void reportDone()
    {
        for (SeenDrive& drive : m_seen) {
            if (drive.reported || !drive.done) {
                continue;
            }
            drive.thread->wait();
            drive.reported = true;
            m_reports.push_back(drive.report);
            m_environment.out << (m_options.json ? RunLog::line(m_run.operation, drive.report,
                                                                std::chrono::system_clock::now())
                                                 : driveLines(drive.report))
                              << std::flush;
        }
    }

    CliEnvironment& m_environment;
    const CliOptions& m_options;
    PreparedRun& m_run;
    std::mutex m_writing;
    std::list<SeenDrive> m_seen;
    std::vector<DriveReport> m_reports;
};

} // namespace

ExitCode runStation(CliEnvironment& environment, const CliOptions& options)
{
    CliOptions named = options;
    named.allDrives = false;
    if (const DriveTargets targets = resolveDriveTargets(named, PortDeviceList{}); !targets.error.empty()) {
        environment.err << targets.error << '\n';
        return ExitCode::Usage;
    }
    PreparedRun run;
    if (const ExitCode planned = planRun(environment, options, run); planned != ExitCode::Success) {
        return planned;
    }
    if (const ExitCode opened = openRun(environment, options, {}, true, run); opened != ExitCode::Success) {
        return opened;
    }
    if (!options.quiet) {
        environment.err << kWaiting << '\n' << std::flush;
    }
    Station station(environment, options, run);
    return summaryExitCode(station.run());
}

} // namespace zelvano::cli
