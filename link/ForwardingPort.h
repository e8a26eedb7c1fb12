/*
 * Forms a transparent layer over another serial port: each call, queries included, goes straight
 * to the wrapped port and its result comes back unchanged. The layer holds no open state, queue or
 * error text of its own, so what it reports is what the wrapped port says at that moment.
 */
#pragma once

#include "link/SerialPort.h"

namespace zelvano {

// A port that passes every call on to another; wrappers override only what they add.
class ForwardingPort : public SerialPort {
public:
    // Only a reference is kept: the wrapped port must outlive this object and is not closed when
    // it goes.
    explicit ForwardingPort(SerialPort& port) : m_port(port) {}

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
    bool waitForInput(int timeoutMs) override { return m_port.waitForInput(timeoutMs); }
    std::string lastError() const override { return m_port.lastError(); }
    // SerialPort gives this, setCancel and carriesLineSignals default bodies, so without these
    // overrides a wrapper would still compile but hide the wrapped port's answers.
    bool gone() const override { return m_port.gone(); }
    void setCancel(ChainCancel* cancel) override { m_port.setCancel(cancel); }
    bool carriesLineSignals() const override { return m_port.carriesLineSignals(); }

protected:
    [[nodiscard]] SerialPort& port() { return m_port; }

private:
    SerialPort& m_port;
};

} // namespace zelvano
