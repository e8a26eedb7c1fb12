#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <ostream>

namespace zelvano::cli {

class CliOperatingData;

// The lines of "monitor": one per poll (time, state name, position, end positions, motor current,
// current limit, ventilating) and one whenever the slow values (cycle counter, last error) come;
// the same rows as CSV when a file is given.
class MonitorReport {
public:
    MonitorReport(std::ostream& out, std::ostream* csv);

    void writeCsvHeader();
    void poll(std::int64_t elapsedMs, const CliOperatingData& data);
    void slow(std::int64_t elapsedMs, const CliOperatingData& data);

private:
    std::ostream& m_out;
    std::ostream* m_csv;
};

} // namespace zelvano::cli
