#include "MonitorReport.h"

#include "CliOperatingData.h"
#include "OutputErrors.h"
#include "TextFormat.h"
#include "pages/model/OperatingDataTexts.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

namespace zelvano::cli {
namespace {

constexpr std::int64_t kMillisecondsPerSecond = 1000;

// Seconds with three decimals.
std::string secondsText(std::int64_t elapsedMs)
{
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%lld.%03lld",
                  static_cast<long long>(elapsedMs / kMillisecondsPerSecond),
                  static_cast<long long>(elapsedMs % kMillisecondsPerSecond));
    return text.data();
}

} // namespace

MonitorReport::MonitorReport(std::ostream& out, std::ostream* csv, std::string csvName, bool json)
    : m_out(out), m_csv(csv), m_csvName(std::move(csvName)), m_json(json)
{
}

void MonitorReport::check()
{
    if (m_csv != nullptr) {
        m_csv->flush();
    }
    if (!m_writeError.empty()) {
        return;
    }
    if (!m_out && errno == EPIPE) {
        m_readerGone = true;
        m_writeError = writeFailure("Die Standardausgabe");
    } else if (!m_out) {
        m_writeError = writeFailure("Die Standardausgabe");
    } else if (m_csv != nullptr && !*m_csv) {
        m_writeError = writeFailure(m_csvName);
    }
}

void MonitorReport::writeCsvHeader()
{
    if (m_csv != nullptr) {
        *m_csv << "time_s,record,state,position,end_closed,end_open,current_mA,limit_mA,ventilating,cycles,"
                  "last_error\n";
    }
    check();
}

void MonitorReport::poll(std::int64_t elapsedMs, const CliOperatingData& data)
{
    const OperatingValues& v = data.values();
    const std::string time = secondsText(elapsedMs);
    const std::string position = positionText(v.position);
    if (m_json) {
        m_out << "{\"seconds\": " << time << ", \"state\": " << jsonString(stateName(v.state))
              << ", \"position\": " << jsonString(position) << ", \"endClosed\": " << int{v.endPositionClosed}
              << ", \"endOpen\": " << int{v.endPositionOpen}
              << ", \"currentMilliamps\": " << data.shownCurrent()
              << ", \"limitMilliamps\": " << data.currentLimit()
              << ", \"ventilating\": " << (v.ventilating ? "true" : "false") << "}\n"
              << std::flush;
    } else {
        m_out << time << ' ' << stateName(v.state) << " position=" << position
              << " end-closed=" << int{v.endPositionClosed} << " end-open=" << int{v.endPositionOpen}
              << " current=" << data.shownCurrent() << "mA limit=" << data.currentLimit()
              << "mA ventilating=" << (v.ventilating ? "yes" : "no") << '\n'
              << std::flush;
    }
    if (m_csv != nullptr) {
        *m_csv << time << ",poll," << csvField(stateName(v.state)) << ',' << csvField(position) << ','
               << int{v.endPositionClosed} << ',' << int{v.endPositionOpen} << ',' << data.shownCurrent()
               << ',' << data.currentLimit() << ',' << (v.ventilating ? 1 : 0) << ",,\n";
    }
    check();
}

void MonitorReport::slow(std::int64_t elapsedMs, const CliOperatingData& data)
{
    const OperatingValues& v = data.values();
    const std::pair values{v.cycleCounter, v.lastError};
    if (m_lastSlow == values) {
        return;
    }
    m_lastSlow = values;
    const std::string time = secondsText(elapsedMs);
    if (m_json) {
        m_out << "{\"seconds\": " << time << ", \"cycles\": " << v.cycleCounter
              << ", \"lastError\": " << int{v.lastError}
              << ", \"lastErrorText\": " << jsonString(errorName(v.lastError)) << "}\n"
              << std::flush;
    } else {
        m_out << time << " cycles=" << v.cycleCounter << " last-error=" << errorName(v.lastError) << '\n'
              << std::flush;
    }
    if (m_csv != nullptr) {
        *m_csv << time << ",slow,,,,,,,," << v.cycleCounter << ',' << csvField(errorName(v.lastError))
               << '\n';
    }
    check();
}

void MonitorReport::end(std::int64_t elapsedMs, int exitCode, const std::string& result,
                        const std::string& failure)
{
    if (!m_json || m_readerGone) {
        return;
    }
    m_out << "{\"seconds\": " << secondsText(elapsedMs) << ", \"exitCode\": " << exitCode
          << ", \"result\": " << jsonStringOrNull(result) << ", \"failure\": " << jsonStringOrNull(failure)
          << "}\n"
          << std::flush;
    check();
}

} // namespace zelvano::cli
