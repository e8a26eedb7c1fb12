#pragma once

#include "link/ForwardingPort.h"

#include <cstdint>
#include <vector>

namespace zelvano::test {

// Passes every call on to the real port and keeps every byte written, so tests can see how many
// synchronisation bytes went out before each request.
class TappedPort final : public ForwardingPort {
public:
    explicit TappedPort(SerialPort& port) : ForwardingPort(port) {}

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

    std::vector<std::uint8_t> written;
};

// The lone STX bytes written before each bootloader frame (the frame's own STX not counted), one
// entry per frame, read from the bytes a tool wrote.
[[nodiscard]] std::vector<int> syncBytesPerFrame(const std::vector<std::uint8_t>& written);

} // namespace zelvano::test
