#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

namespace zelvano::cli {

class CliOperatingData;

// The lines of "monitor": one per poll (time, state name, position, end positions, motor current,
// current limit, ventilating) and one whenever the slow values (cycle counter, last error) come;
// the same rows as CSV when a file is given. Every row is handed on whole as soon as it is made,
// so a stopped or killed run loses none; a row that cannot be written ends the report.
class MonitorReport {
public:
    // json: each row a JSON object on a line of its own instead of the plain line.
    MonitorReport(std::ostream& out, std::ostream* csv, std::string csvName, bool json = false);

    void writeCsvHeader();
    void poll(std::int64_t elapsedMs, const CliOperatingData& data);
    // Only when the values differ from the row before: a locked drive asks for them every poll.
    void slow(std::int64_t elapsedMs, const CliOperatingData& data);
    // The last row, as JSON: how the run ended (exitCode, result, failure; null for a success).
    void end(std::int64_t elapsedMs, int exitCode, const std::string& result, const std::string& failure);

    // Why the last row could not be written, with the system's reason; empty while all went out.
    [[nodiscard]] const std::string& writeError() const { return m_writeError; }
    // Standard output's reader closed it: nothing more goes there, and that is no failure.
    [[nodiscard]] bool readerGone() const { return m_readerGone; }

private:
    void check();

    std::ostream& m_out;
    std::ostream* m_csv;
    std::string m_csvName;
    std::string m_writeError;
    bool m_json;
    bool m_readerGone = false;
    std::optional<std::pair<std::uint32_t, std::uint8_t>> m_lastSlow;
};

} // namespace zelvano::cli
