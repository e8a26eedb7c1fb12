#include "link/qt/NativePortTuning.h"

#include <QSerialPort>
#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <linux/serial.h>
#include <sys/ioctl.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace zelvano {

#if defined(Q_OS_LINUX)

// USB-serial adapters hold received bytes up to their latency timer (16 ms on FTDI chips by
// default); low-latency mode hands them on at once, which shortens every request/reply exchange.
// Drivers without the request (a pseudo-terminal) refuse it and stay as they are.
bool tuneNativePort(QSerialPort& port)
{
    const int fd = port.handle();
    serial_struct serial{};
    if (ioctl(fd, TIOCGSERIAL, &serial) != 0) {
        return false;
    }
    if ((serial.flags & ASYNC_LOW_LATENCY) != 0) {
        return true;
    }
    serial.flags |= ASYNC_LOW_LATENCY;
    return ioctl(fd, TIOCSSERIAL, &serial) == 0;
}

#elif defined(Q_OS_WIN)

// Room for a whole firmware image in each direction. The time-outs stay as QSerialPort sets them:
// its overlapped reads rely on them returning at once, and QtSerialPort bounds its own waits.
bool tuneNativePort(QSerialPort& port)
{
    constexpr DWORD kQueueBytes = 100000;
    SetupComm(port.handle(), kQueueBytes, kQueueBytes);
    return false;
}

#else

bool tuneNativePort(QSerialPort&)
{
    return false;
}

#endif

} // namespace zelvano
