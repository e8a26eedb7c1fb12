#pragma once

#include "link/SerialPort.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace zelvano::test {

class FakeClock;

// An in-memory SerialPort. It records every byte written and every line-control call in order
// (which a pseudo-terminal cannot show), serves queued input, and can play a scripted peer that
// answers each written byte at once. Given a FakeClock, a wait for input that finds nothing moves
// that clock on by the wait's bound, so time-outs pass without real time.
class FakePort final : public SerialPort {
public:
    explicit FakePort(FakeClock* clock = nullptr) : m_clock(clock) {}

    bool open(const std::string& device, std::int32_t baudRate) override;
    bool close() override;
    bool isOpen() const override { return m_open; }
    bool setRts(bool on) override;
    bool setDtr(bool on) override;
    std::size_t writeByte(std::uint8_t byte) override;
    std::size_t write(const std::uint8_t* data, std::size_t count) override;
    std::size_t read(std::uint8_t* buffer, std::size_t maxCount) override;
    bool flush() override;
    bool setBreak() override;
    bool clearBreak() override;
    bool purge() override;
    bool waitForInput(int timeoutMs) override;
    std::string lastError() const override { return m_lastError; }

    // Bytes that become readable at once.
    void queueInput(const std::vector<std::uint8_t>& bytes);
    // Bytes that become readable once the fake clock reaches atMs (needs a clock).
    void queueInputAt(std::int64_t atMs, const std::vector<std::uint8_t>& bytes);
    [[nodiscard]] std::size_t queuedInput() const { return m_input.size(); }

    // Every byte written, in order, while the port was open (writeByte also when closed).
    std::vector<std::uint8_t> written;
    // "open DEVICE BAUD", "close", "rts 0|1", "dtr 0|1", "break on", "break off", "purge", "flush".
    std::vector<std::string> events;
    // Called after every byte written; may queue input (a scripted peer).
    std::function<void(std::uint8_t)> onByteWritten;

    bool openSucceeds = true;
    bool lineControlSucceeds = true;
    bool purgeSucceeds = true;
    std::string openError = "Permission denied";
    int waitCalls = 0;

private:
    void releaseDueInput();

    FakeClock* m_clock;
    bool m_open = false;
    std::string m_lastError;
    std::deque<std::uint8_t> m_input;
    struct Pending {
        std::int64_t atMs;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Pending> m_pending;
};

} // namespace zelvano::test
