#pragma once

#include "link/SerialPort.h"

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace zelvano::fuzz {

class StreamClock;

// An in-memory line that serves the bytes a fuzz input gives it and then falls silent. A wait that
// finds nothing queued moves the clock on by the wait's bound, so every time-out ends a run fast.
//
// Bytes served on request stand for a bootloader's reply: they are held back until the program has
// sent the ETX that ends its next request frame, and until then every STX the program writes is
// echoed, as the bootloader echoes its synchronisation.
class StreamPort final : public SerialPort {
public:
    explicit StreamPort(StreamClock& clock) : m_clock(clock) {}

    bool open(const std::string& device, std::int32_t baudRate) override;
    bool close() override;
    bool isOpen() const override { return m_open; }
    bool setRts(bool) override { return m_open; }
    bool setDtr(bool) override { return m_open; }
    std::size_t writeByte(std::uint8_t byte) override;
    std::size_t write(const std::uint8_t* data, std::size_t count) override;
    std::size_t read(std::uint8_t* buffer, std::size_t maxCount) override;
    bool flush() override { return m_open; }
    bool setBreak() override { return m_open; }
    bool clearBreak() override { return m_open; }
    bool purge() override;
    bool waitForInput(int timeoutMs) override;
    std::string lastError() const override { return {}; }

    // Readable at once.
    void serveNow(std::span<const std::uint8_t> bytes);
    // Readable once the next request frame has gone out; one reply per request, in order.
    void serveOnRequest(std::span<const std::uint8_t> bytes);

    [[nodiscard]] std::size_t queuedInput() const { return m_input.size() - m_readAt; }
    [[nodiscard]] const std::vector<std::uint8_t>& written() const { return m_written; }

private:
    void watchRequest(std::uint8_t byte);

    StreamClock& m_clock;
    bool m_open = true;
    std::vector<std::uint8_t> m_input;
    std::size_t m_readAt = 0;
    std::deque<std::vector<std::uint8_t>> m_held;
    std::vector<std::uint8_t> m_written;
    bool m_afterDle = false;
};

} // namespace zelvano::fuzz
