#pragma once

#include "link/ForwardingPort.h"

#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

namespace zelvano {
class Clock;
}

namespace zelvano::cli {

// The port with a protocol trace for service staff: with tracing on, every run of bytes sent
// ("> ") and received ("< ") goes to the error stream as hex, one line per run, with the time since
// the start in seconds. A run ends when the direction changes or the line is waited on.
class FrameTrace final : public ForwardingPort {
public:
    FrameTrace(SerialPort& port, Clock& clock, std::ostream& err, bool on);
    ~FrameTrace() override;
    FrameTrace(const FrameTrace&) = delete;
    FrameTrace& operator=(const FrameTrace&) = delete;

    std::size_t writeByte(std::uint8_t byte) override;
    std::size_t write(const std::uint8_t* data, std::size_t count) override;
    std::size_t read(std::uint8_t* buffer, std::size_t maxCount) override;
    bool waitForInput(int timeoutMs) override;
    bool close() override;

    // With tracing on, a line "TIME ! text" between the runs of bytes.
    void mark(std::string_view text);

private:
    void note(char direction, const std::uint8_t* data, std::size_t count);
    void endRun();

    Clock& m_clock;
    std::ostream& m_err;
    bool m_on;
    std::int64_t m_startMs;
    std::int64_t m_runStartMs = 0;
    char m_direction = 0;
    std::vector<std::uint8_t> m_run;
};

} // namespace zelvano::cli
