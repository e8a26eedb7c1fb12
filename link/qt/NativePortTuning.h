#pragma once

#include <QSerialPort>

#include <optional>
#include <utility>

namespace zelvano {

// The open port's system handle: a file descriptor, or a Windows handle.
using NativePortHandle = decltype(std::declval<QSerialPort&>().handle());

// The driver's serial flags of an open device (on Linux the flags word of TIOCGSERIAL and
// TIOCSSERIAL). Drivers without them (a pseudo-terminal, other systems) give none.
class SerialFlagsAccess {
public:
    virtual ~SerialFlagsAccess() = default;
    [[nodiscard]] virtual std::optional<int> read(NativePortHandle handle) = 0;
    [[nodiscard]] virtual bool write(NativePortHandle handle, int flags) = 0;
};

// The system's own access to the flags.
[[nodiscard]] SerialFlagsAccess& systemSerialFlags();

// Settings QSerialPort has no call for, applied to an open port's native handle. A driver keeps
// its serial flags after the port is closed, so the flags are remembered when they are changed and
// given back before the port closes; otherwise every later program on the machine would inherit
// them.
class NativePortTuning {
public:
    // The flag that makes a USB-serial driver pass received bytes on without waiting for its
    // latency timer (ASYNC_LOW_LATENCY).
    static constexpr int kLowLatencyFlag = 1 << 13;

    explicit NativePortTuning(SerialFlagsAccess& flags = systemSerialFlags()) : m_flags(flags) {}

    // Returns whether the driver now passes received bytes on at once.
    bool tune(QSerialPort& port);
    // Puts back the flags tune() changed; called before the port closes, so only while the device
    // is there (a vanished device keeps nothing to give back to).
    void giveBack(QSerialPort& port);

private:
    SerialFlagsAccess& m_flags;
    std::optional<int> m_flagsBefore;
};

} // namespace zelvano
