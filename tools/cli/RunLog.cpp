/*
 * Builds the text of a log record and its UTC time stamp, and moves the log object. A record is
 * put together in memory as one JSON object with its newline, so that append can hand it over in a
 * single write. The same text serves callers that print a record instead of logging it, as it
 * needs no open log.
 */
#include "RunLog.h"

#include "TextFormat.h"
#include "frontend/ProgramVersion.h"

#include <cstdio>

namespace zelvano::cli {

std::string utcTimestamp(std::chrono::system_clock::time_point when)
{
    // The calendar of <chrono> instead of the C library's: the same on every system.
    using namespace std::chrono;
    // floor rounds towards the past even before 1970, so when - day is never negative: one
    // millisecond before the epoch gives the previous day and 23:59:59.999.
    const auto day = floor<days>(when);
    const year_month_day date(day);
    const hh_mm_ss time(floor<milliseconds>(when - day));
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return text;
}

// A mutex cannot be moved, so the new object starts with its own; the move must therefore happen
// before any thread appends. Setting the source to -1 keeps its destructor from closing the
// descriptor now owned here.
RunLog::RunLog(RunLog&& other) noexcept : m_descriptor(other.m_descriptor)
{
    other.m_descriptor = -1;
}

std::string RunLog::line(const RunOperation& operation, const DriveReport& report,
                         std::chrono::system_clock::time_point when)
{
    // Drive versions go through the drive variant, which reads their bytes as Latin-1. The retries
    // and dumps fields appear together, and only when the report holds a retry count.
    return "{\"time\": " + jsonString(utcTimestamp(when)) +
           ", \"toolVersion\": " + jsonString(programVersion()) +
           ", \"toolBuild\": " + jsonString(buildName()) + ", \"host\": " + jsonStringOrNull(operation.host) +
           ", \"operation\": " + jsonString(operation.name) + ", \"port\": " + jsonString(report.device) +
           ", \"serialNumber\": " + jsonStringOrNull(report.serialNumber) +
           ", \"versionBefore\": " + jsonDriveTextOrNull(report.versionBefore) +
           ", \"versionAfter\": " + jsonDriveTextOrNull(report.versionAfter) +
           ", \"firmwareFile\": " + jsonStringOrNull(operation.firmwareFile) +
           ", \"firmwareSha256\": " + jsonStringOrNull(operation.firmwareSha256) +
           ", \"result\": " + jsonString(report.result) +
           ", \"failure\": " + jsonStringOrNull(report.failure) +
           ", \"exitCode\": " + std::to_string(exitStatus(report)) +
           ", \"seconds\": " + secondsText(report.seconds) +
           (report.retries ? ", \"retries\": " + std::to_string(*report.retries) +
                                 ", \"dumps\": " + jsonStrings(report.dumps)
                           : std::string()) +
           "}\n";
}

} // namespace zelvano::cli
