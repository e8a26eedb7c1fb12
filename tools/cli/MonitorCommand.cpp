#include "CliSession.h"
#include "Commands.h"
#include "FailureJson.h"
#include "MonitorReport.h"
#include "MultiDrive.h"
#include "OutputErrors.h"
#include "link/Clock.h"
#include "pages/model/OperatingDataTicker.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>

namespace zelvano::cli {
namespace {

// The operating-data page's timer period.
constexpr int kPollPeriodMs = 50;
constexpr std::int64_t kMillisecondsPerSecond = 1000;

// Passes the page's requests on to the session and reports every poll that brought values.
class ReportingPoller final : public OperatingDataPoller {
public:
    ReportingPoller(CliSession& session, MonitorReport& report, std::int64_t startMs)
        : m_session(session), m_report(report), m_startMs(startMs)
    {
    }

    LinkResult onGetOperatingData() override
    {
        m_slowPollRequested = false;
        const LinkResult result = m_session.session().onGetOperatingData();
        // The row carries the time its values arrived, not the time after the slow values, which
        // may be a time-out later.
        const std::int64_t arrived = elapsed();
        // The slow values a locking drive asked for come first, as the window shows them.
        if (m_slowPollRequested) {
            m_slowPollRequested = false;
            (void)onGetSlowOperatingData();
        }
        if (result == LinkResult::Ok) {
            m_report.poll(arrived, m_session.data());
        }
        return result;
    }

    void requestSlowPoll() override { m_slowPollRequested = true; }

    LinkResult onGetSlowOperatingData() override
    {
        const LinkResult result = m_session.session().onGetSlowOperatingData();
        if (result == LinkResult::Ok) {
            m_report.slow(elapsed(), m_session.data());
        }
        return result;
    }

private:
    std::int64_t elapsed() { return m_session.clock().milliseconds() - m_startMs; }

    CliSession& m_session;
    MonitorReport& m_report;
    std::int64_t m_startMs;
    bool m_slowPollRequested = false;
};

} // namespace

ExitCode runMonitor(CliEnvironment& environment, const CliOptions& options)
{
    std::unique_ptr<std::ofstream> csv;
    if (options.csvFile) {
        csv = std::make_unique<std::ofstream>(std::filesystem::u8path(*options.csvFile),
                                              std::ios::binary | std::ios::trunc);
        if (!*csv) {
            environment.err << writeFailure(*options.csvFile) << '\n';
            return ExitCode::File;
        }
    }
    CliSession session(environment, options);
    if (!session.connect()) {
        const ExitCode failed = session.result(ExitCode::Port);
        if (options.json) {
            printFailureJson(environment.out, session.host(), failed);
        }
        return failed;
    }
    Clock& clock = session.clock();
    const std::int64_t start = clock.milliseconds();
    const std::int64_t end = options.seconds ? start + *options.seconds * kMillisecondsPerSecond
                                             : std::numeric_limits<std::int64_t>::max();
    MonitorReport report(environment.out, csv.get(), options.csvFile.value_or(std::string()), options.json);
    ReportingPoller poller(session, report, start);
    session.data().setPoller(&poller);
    report.writeCsvHeader();
    report.slow(0, session.data());

    OperatingDataTicker ticker;
    std::int64_t next = start;
    while (!environment.stop.cancelled() && report.writeError().empty() && session.session().connected() &&
           clock.milliseconds() < end) {
        ticker.tick(session.data().portAttached(), poller);
        // Ticks do not pile up: a poll that took longer than a period is followed at once.
        next += kPollPeriodMs;
        const std::int64_t now = clock.milliseconds();
        if (next > now) {
            clock.sleepMs(static_cast<int>(next - now));
        } else {
            next = now;
        }
    }
    session.data().setPoller(&session.session());
    if (const int repeats = session.exchange().repeats(); repeats > 0) {
        environment.err << "requests asked again: " << repeats << '\n';
    }
    if (report.readerGone()) {
        // Whoever read the lines has all it wanted (monitor | head): an end, not a failure.
        environment.outputClosedByReader = true;
        return environment.stop.cancelled() ? ExitCode::Interrupted : ExitCode::Success;
    }
    if (!report.writeError().empty()) {
        environment.err << report.writeError() << '\n';
        return ExitCode::File;
    }
    const ExitCode code = session.result();
    report.end(clock.milliseconds() - start, toInt(code),
               code == ExitCode::Success ? std::string() : driveResultText(session.host(), code, ""),
               driveFailureName(session.host(), code));
    return code;
}

} // namespace zelvano::cli
