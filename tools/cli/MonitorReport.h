#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

namespace zelvano::cli {

class CliOperatingData;

// The lines of "monitor": one per poll (time, state name, position, end positions, motor current,
// current limit, ventilating) and one whenever the slow values (cycle counter, last error) come;
// the same rows as CSV when a file is given. Every row is handed on whole as soon as it is made,
// so a stopped or killed run loses none; a row that cannot be written ends the report.
class MonitorReport {
public:
    MonitorReport(std::ostream& out, std::ostream* csv, std::string csvName);

    void writeCsvHeader();
    void poll(std::int64_t elapsedMs, const CliOperatingData& data);
    void slow(std::int64_t elapsedMs, const CliOperatingData& data);

    // Why the last row could not be written, with the system's reason; empty while all went out.
    [[nodiscard]] const std::string& writeError() const { return m_writeError; }

private:
    void check();

    std::ostream& m_out;
    std::ostream* m_csv;
    std::string m_csvName;
    std::string m_writeError;
};

} // namespace zelvano::cli
