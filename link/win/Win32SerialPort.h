#pragma once

#include "link/SerialPort.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zelvano::win {

// The product port on Windows: the drive's line over the Win32 communications API, in blocking
// mode. Reads never wait: they take only what the driver says is queued. A wait for input is one
// read of a single byte bounded by the read time-outs, held back for the next read, so it returns
// as soon as a byte arrives and never spins.
class Win32SerialPort final : public SerialPort {
public:
    Win32SerialPort() = default;
    ~Win32SerialPort() override;
    Win32SerialPort(const Win32SerialPort&) = delete;
    Win32SerialPort& operator=(const Win32SerialPort&) = delete;

    // Takes a port name (COM5) or a device path (\\.\COM5).
    bool open(const std::string& device, std::int32_t baudRate) override;
    bool close() override;
    bool isOpen() const override { return m_handle != nullptr; }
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

    // Room for a whole firmware image in each direction.
    static constexpr unsigned long kQueueBytes = 100000;
    // Read interval, read total and write total time-out; both multipliers are 0.
    static constexpr unsigned long kTimeoutMs = 100;

private:
    bool applyLineSettings(std::int32_t baudRate);
    bool setReadBound(unsigned long totalMs);
    // The bytes the driver holds for reading; line errors are cleared on the way.
    [[nodiscard]] unsigned long queuedBytes();
    // A call on the open port failed: when the system's error says the device went away, the port
    // is gone from here on and says why.
    void noteFailedCall();

    // The system's HANDLE; null while closed.
    void* m_handle = nullptr;
    std::optional<std::uint8_t> m_held;
    unsigned long m_readBoundMs = 0;
    std::string m_lastError;
    std::string m_device;
    bool m_gone = false;
};

} // namespace zelvano::win
