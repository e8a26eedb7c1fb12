#include "link/qt/NativePortTuning.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <linux/serial.h>
#include <sys/ioctl.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace zelvano {

namespace {

#if defined(Q_OS_LINUX)

static_assert(NativePortTuning::kLowLatencyFlag == ASYNC_LOW_LATENCY);

class SystemSerialFlags final : public SerialFlagsAccess {
public:
    std::optional<int> read(NativePortHandle handle) override
    {
        serial_struct serial{};
        if (ioctl(handle, TIOCGSERIAL, &serial) != 0) {
            return std::nullopt;
        }
        return serial.flags;
    }

    bool write(NativePortHandle handle, int flags) override
    {
        serial_struct serial{};
        if (ioctl(handle, TIOCGSERIAL, &serial) != 0) {
            return false;
        }
        serial.flags = flags;
        return ioctl(handle, TIOCSSERIAL, &serial) == 0;
    }
};

#else

// Only Linux drivers keep such flags.
class SystemSerialFlags final : public SerialFlagsAccess {
public:
    std::optional<int> read(NativePortHandle) override { return std::nullopt; }
    bool write(NativePortHandle, int) override { return false; }
};

#endif

void tuneQueues([[maybe_unused]] QSerialPort& port)
{
#if defined(Q_OS_WIN)
    // Room for a whole firmware image in each direction. The time-outs stay as QSerialPort sets
    // them: its overlapped reads rely on them returning at once, and QtSerialPort bounds its own
    // waits.
    constexpr DWORD kQueueBytes = 100000;
    SetupComm(port.handle(), kQueueBytes, kQueueBytes);
#endif
}

} // namespace

SerialFlagsAccess& systemSerialFlags()
{
    static SystemSerialFlags flags;
    return flags;
}

// USB-serial adapters hold received bytes up to their latency timer (16 ms on FTDI chips by
// default); low-latency mode hands them on at once, which shortens every request/reply exchange.
// Drivers without the flags (a pseudo-terminal) stay as they are.
bool NativePortTuning::tune(QSerialPort& port)
{
    m_flagsBefore.reset();
    tuneQueues(port);
    const std::optional<int> flags = m_flags.read(port.handle());
    if (!flags) {
        return false;
    }
    if ((*flags & kLowLatencyFlag) != 0) {
        return true;
    }
    if (!m_flags.write(port.handle(), *flags | kLowLatencyFlag)) {
        return false;
    }
    m_flagsBefore = flags;
    return true;
}

void NativePortTuning::giveBack(QSerialPort& port)
{
    if (m_flagsBefore) {
        (void)m_flags.write(port.handle(), *m_flagsBefore);
        m_flagsBefore.reset();
    }
}

} // namespace zelvano
