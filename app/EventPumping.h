#pragma once

#include "link/Clock.h"
#include "link/SerialPort.h"

namespace zelvano {

// Exchanges, the connect sequence and the firmware update block the user interface, but the window
// must keep painting its status texts, progress and chart while they wait. These wrappers let Qt
// handle pending events other than user input during every wait of the core. Timer ticks that
// arrive meanwhile find the session busy and do nothing.
class PumpingPort final : public SerialPort {
public:
    explicit PumpingPort(SerialPort& port) : m_port(port) {}

    bool open(const std::string& device, std::int32_t baudRate) override
    {
        return m_port.open(device, baudRate);
    }
    bool close() override { return m_port.close(); }
    bool isOpen() const override { return m_port.isOpen(); }
    bool setRts(bool on) override { return m_port.setRts(on); }
    bool setDtr(bool on) override { return m_port.setDtr(on); }
    std::size_t writeByte(std::uint8_t byte) override { return m_port.writeByte(byte); }
    std::size_t write(const std::uint8_t* data, std::size_t count) override
    {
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
    bool waitForInput(int timeoutMs) override;
    std::string lastError() const override { return m_port.lastError(); }

private:
    SerialPort& m_port;
};

class PumpingClock final : public Clock {
public:
    explicit PumpingClock(Clock& clock) : m_clock(clock) {}

    std::int64_t wholeSeconds() override { return m_clock.wholeSeconds(); }
    std::int64_t milliseconds() override { return m_clock.milliseconds(); }
    void sleepMs(int ms) override;

private:
    Clock& m_clock;
};

} // namespace zelvano
