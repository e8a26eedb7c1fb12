#include "RunLog.h"

#include "TextFormat.h"

#include <cstdio>
#include <ctime>

namespace zelvano::cli {

std::string utcTimestamp(std::chrono::system_clock::time_point when)
{
    using namespace std::chrono;
    const std::time_t seconds = system_clock::to_time_t(when);
    const auto millis = duration_cast<milliseconds>(when.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(millis));
    return text;
}

RunLog::RunLog(RunLog&& other) noexcept : m_descriptor(other.m_descriptor)
{
    other.m_descriptor = -1;
}

std::string RunLog::line(const RunOperation& operation, const DriveReport& report,
                         std::chrono::system_clock::time_point when)
{
    return "{\"time\": " + jsonString(utcTimestamp(when)) + ", \"operation\": " + jsonString(operation.name) +
           ", \"port\": " + jsonString(report.device) +
           ", \"serialNumber\": " + jsonStringOrNull(report.serialNumber) +
           ", \"versionBefore\": " + jsonStringOrNull(report.versionBefore) +
           ", \"versionAfter\": " + jsonStringOrNull(report.versionAfter) +
           ", \"firmwareFile\": " + jsonStringOrNull(operation.firmwareFile) +
           ", \"firmwareSha256\": " + jsonStringOrNull(operation.firmwareSha256) +
           ", \"result\": " + jsonString(report.result) +
           ", \"exitCode\": " + std::to_string(exitStatus(report)) +
           ", \"seconds\": " + secondsText(report.seconds) + "}\n";
}

} // namespace zelvano::cli
