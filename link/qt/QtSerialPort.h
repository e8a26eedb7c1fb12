#pragma once

#include "link/SerialPort.h"
#include "link/qt/NativePortTuning.h"

#if defined(__unix__)
#include "link/qt/DeviceLock.h"
#endif

#include <QSerialPort>

#include <optional>
#include <string>

namespace zelvano {

// The product port: the drive's line over QSerialPort, on every desktop system.
//
// QSerialPort only buffers written bytes and only sees received bytes when asked to wait, so each
// write pushes its bytes out at once (bounded by kWriteTimeoutMs) and each read first takes in
// what the system has queued, without waiting. A device that vanishes (adapter unplugged, peer
// gone) leaves the port open but dead: reads give 0 and waits return at once, so the protocol on
// top sees a time-out and closes the port.
class QtSerialPort final : public SerialPort {
public:
    QtSerialPort() = default;
    // The driver's serial flags through flags instead of the system's, for tests.
    explicit QtSerialPort(SerialFlagsAccess& flags) : m_tuning(flags) {}
    ~QtSerialPort() override;
    QtSerialPort(const QtSerialPort&) = delete;
    QtSerialPort& operator=(const QtSerialPort&) = delete;

    // Also reopens a port whose device vanished, so a replugged adapter works again.
    bool open(const std::string& device, std::int32_t baudRate) override;
    bool close() override;
    bool isOpen() const override { return m_port.isOpen(); }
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
    bool gone() const override { return m_gone; }

    // Whether the driver passes received bytes on at once instead of holding them for its latency
    // timer (Linux USB-serial adapters); false where it refused or on other systems.
    [[nodiscard]] bool lowLatency() const { return m_lowLatency; }

    static constexpr int kWriteTimeoutMs = 100;

private:
    // Notes a vanished device and clears Qt's sticky error; passes ok through.
    bool settle(bool ok);
    // Sends Qt's buffered bytes to the device within kWriteTimeoutMs; true when none are left.
    bool pushOut();
    void releaseLock();

    QSerialPort m_port;
    NativePortTuning m_tuning;
    std::string m_lastError;
    // The device as it was named at the open, for the technician.
    std::string m_device;
    bool m_gone = false;
    bool m_lowLatency = false;
#if defined(__unix__)
    // QSerialPort's own lock file is named after the path as spelled and binds no root; the device
    // is held by this lock instead, and Qt opens it through the lock's own descriptor.
    std::optional<DeviceLock> m_lock;
#endif
};

} // namespace zelvano
