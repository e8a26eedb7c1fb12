#include "RunLog.h"

#include "TextFormat.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

namespace zelvano::cli {
namespace {

constexpr mode_t kLogFileMode = 0644;

} // namespace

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

std::optional<RunLog> RunLog::open(const std::string& path, std::string& reason)
{
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kLogFileMode);
    if (descriptor < 0) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    return RunLog(descriptor);
}

RunLog::RunLog(RunLog&& other) noexcept : m_descriptor(other.m_descriptor)
{
    other.m_descriptor = -1;
}

RunLog::~RunLog()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
}

std::string RunLog::line(const RunOperation& operation, const DriveReport& report,
                         std::chrono::system_clock::time_point when)
{
    return "{\"time\": " + jsonString(utcTimestamp(when)) + ", \"operation\": " + jsonString(operation.name) +
           ", \"port\": " + jsonString(report.device) +
           ", \"serialNumber\": " + jsonStringOrNull(report.serialNumber) +
           ", \"versionBefore\": " + jsonDriveTextOrNull(report.versionBefore) +
           ", \"versionAfter\": " + jsonDriveTextOrNull(report.versionAfter) +
           ", \"firmwareFile\": " + jsonStringOrNull(operation.firmwareFile) +
           ", \"firmwareSha256\": " + jsonStringOrNull(operation.firmwareSha256) +
           ", \"result\": " + jsonString(report.result) +
           ", \"exitCode\": " + std::to_string(exitStatus(report)) +
           ", \"seconds\": " + secondsText(report.seconds) +
           (report.retries ? ", \"retries\": " + std::to_string(*report.retries) : std::string()) + "}\n";
}

bool RunLog::append(const RunOperation& operation, const DriveReport& report,
                    std::chrono::system_clock::time_point when, std::string& reason)
{
    const std::string text = line(operation, report, when);
    const std::lock_guard lock(m_writing);
    ssize_t written = 0;
    do {
        written = ::write(m_descriptor, text.data(), text.size());
    } while (written < 0 && errno == EINTR);
    if (written == static_cast<ssize_t>(text.size())) {
        return true;
    }
    reason = written < 0 ? std::strerror(errno) : "die Zeile wurde nur zum Teil geschrieben";
    return false;
}

} // namespace zelvano::cli
