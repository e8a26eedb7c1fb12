#pragma once

#include "DriveReport.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

namespace zelvano::cli {

// The --log record: one JSON line per drive and operation, appended as each drive ends. Every line
// goes to the system in one write on a file opened for appending, so lines of other processes that
// append to the same file at the same time never land inside it, and a line written is kept even
// if the process dies a moment later.
class RunLog {
public:
    // Opens (or creates) the file for appending; nothing, with the system's reason, when it cannot.
    [[nodiscard]] static std::optional<RunLog> open(const std::string& path, std::string& reason);
    RunLog(RunLog&& other) noexcept;
    RunLog& operator=(RunLog&&) = delete;
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;
    ~RunLog();

    // False, with the system's reason, when the line could not be written whole.
    [[nodiscard]] bool append(const RunOperation& operation, const DriveReport& report,
                              std::chrono::system_clock::time_point when, std::string& reason);

    [[nodiscard]] static std::string line(const RunOperation& operation, const DriveReport& report,
                                          std::chrono::system_clock::time_point when);

private:
    explicit RunLog(int descriptor) : m_descriptor(descriptor) {}

    int m_descriptor = -1;
    std::mutex m_writing;
};

// "2026-12-30T09:15:02.123Z".
[[nodiscard]] std::string utcTimestamp(std::chrono::system_clock::time_point when);

} // namespace zelvano::cli
