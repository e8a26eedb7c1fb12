#pragma once

#include "link/SerialPort.h"

#include <cstdint>
#include <vector>

namespace zelvano::test {

// Passes every call on to the real port and keeps every byte written, so tests can see how many
// synchronisation bytes went out before each request.
class TappedPort final : public SerialPort {
public:
    explicit TappedPort(SerialPort& port) : m_port(port) {}

    bool open(const std::string& device, std::int32_t baudRate) override
    {
        return m_port.open(device, baudRate);
    }
    bool close() override { return m_port.close(); }
    bool isOpen() const override { return m_port.isOpen(); }
    bool setRts(bool on) override { return m_port.setRts(on); }
    bool setDtr(bool on) override { return m_port.setDtr(on); }
    std::size_t writeByte(std::uint8_t byte) override
    {
        written.push_back(byte);
        return m_port.writeByte(byte);
    }
    std::size_t write(const std::uint8_t* data, std::size_t count) override
    {
        written.insert(written.end(), data, data + count);
        return m_port.write(data, count);
    }
    std::size_t read(std::uint8_t* buffer, std::size_t maxCount) override
    {
        return m_port.read(buffer, maxCount);
    }
    bool flush() override { return m_port.flush(); }
    bool setBreak() override { return m_port.setBreak(); }
    bool clearBreak() override { return m_port.clearBreak(); }
    bool purge() override { return m_port.purge(); }
    bool waitForInput(int timeoutMs) override { return m_port.waitForInput(timeoutMs); }
    std::string lastError() const override { return m_port.lastError(); }

    std::vector<std::uint8_t> written;

private:
    SerialPort& m_port;
};

// The lone STX bytes written before each bootloader frame (the frame's own STX not counted), one
// entry per frame, read from the bytes a tool wrote.
[[nodiscard]] std::vector<int> syncBytesPerFrame(const std::vector<std::uint8_t>& written);

} // namespace zelvano::test
