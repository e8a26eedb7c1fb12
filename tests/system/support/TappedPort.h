#pragma once

#include "link/Clock.h"
#include "link/ForwardingPort.h"

#include <cstdint>
#include <vector>

namespace zelvano::test {

// Passes every call on to the real port and keeps every byte written, so tests can see how many
// synchronisation bytes went out before each request, and when the last byte came in.
class TappedPort final : public ForwardingPort {
public:
    TappedPort(SerialPort& port, Clock& clock) : ForwardingPort(port), m_clock(clock) {}

    std::size_t writeByte(std::uint8_t byte) override
    {
        written.push_back(byte);
        return ForwardingPort::writeByte(byte);
    }
    std::size_t write(const std::uint8_t* data, std::size_t count) override
    {
        written.insert(written.end(), data, data + count);
        return ForwardingPort::write(data, count);
    }

    std::size_t read(std::uint8_t* buffer, std::size_t maxCount) override
    {
        const std::size_t got = ForwardingPort::read(buffer, maxCount);
        if (got > 0) {
            lastInputMs = m_clock.milliseconds();
        }
        bytesRead += got;
        return got;
    }

    std::vector<std::uint8_t> written;
    std::size_t bytesRead = 0;
    // The clock's time of the last read that got a byte.
    std::int64_t lastInputMs = 0;

private:
    Clock& m_clock;
};

// The lone STX bytes written before each bootloader frame (the frame's own STX not counted), one
// entry per frame, read from the bytes a tool wrote.
[[nodiscard]] std::vector<int> syncBytesPerFrame(const std::vector<std::uint8_t>& written);

} // namespace zelvano::test
