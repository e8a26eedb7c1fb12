/*
 * Opens, appends to and closes the log through POSIX calls. O_APPEND makes the system move to the
 * file's end as part of each write, so processes sharing the file need no lock between them.
 */
#include "RunLog.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace zelvano::cli {
namespace {

constexpr mode_t kLogFileMode = 0644;

} // namespace

std::optional<RunLog> RunLog::open(const std::string& path, std::string& reason)
{
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kLogFileMode);
    if (descriptor < 0) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    return RunLog(descriptor);
}

RunLog::~RunLog()
{
    // A moved-from log holds -1 and owns nothing.
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
}

bool RunLog::append(const RunOperation& operation, const DriveReport& report,
                    std::chrono::system_clock::time_point when, std::string& reason)
{
    // Built before the lock is taken, so threads wait only for the write.
    const std::string text = line(operation, report, when);
    const std::lock_guard lock(m_writing);
    ssize_t written = 0;
    // Repeated only when a signal interrupted the call before any byte was written. A partial
    // write is reported rather than continued, since another process's line may already follow it.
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
