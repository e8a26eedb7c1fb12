#include "link/qt/PortOpenFailure.h"

#include <algorithm>
#include <cerrno>
#include <iterator>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace zelvano {
namespace {

struct SystemErrorClass {
    int systemError;
    PortOpenReason reason;
};

// The system's error number says most; it is looked at first.
constexpr SystemErrorClass kSystemErrorClasses[] = {
    {ENOENT, PortOpenReason::Missing},      {ENODEV, PortOpenReason::Missing},
    {ENXIO, PortOpenReason::Missing},       {EBUSY, PortOpenReason::Busy},
    {EACCES, PortOpenReason::NoPermission}, {EPERM, PortOpenReason::NoPermission},
    {ENOTTY, PortOpenReason::NotSerial},    {ENOTDIR, PortOpenReason::Missing},
    {EISDIR, PortOpenReason::NotSerial},
};

struct QtErrorClass {
    QSerialPort::SerialPortError error;
    PortOpenReason reason;
};

// When the device itself opens, Qt's error tells the rest: a permission error then comes from the
// lock another program holds.
constexpr QtErrorClass kQtErrorClasses[] = {
    {QSerialPort::DeviceNotFoundError, PortOpenReason::Missing},
    {QSerialPort::PermissionError, PortOpenReason::Busy},
    {QSerialPort::UnsupportedOperationError, PortOpenReason::NotSerial},
};

} // namespace

PortOpenReason classifyOpenFailure(QSerialPort::SerialPortError error, int systemError)
{
    const auto* bySystem =
        std::find_if(std::begin(kSystemErrorClasses), std::end(kSystemErrorClasses),
                     [&](const SystemErrorClass& c) { return c.systemError == systemError; });
    if (systemError != 0 && bySystem != std::end(kSystemErrorClasses)) {
        return bySystem->reason;
    }
    const auto* byQt = std::find_if(std::begin(kQtErrorClasses), std::end(kQtErrorClasses),
                                    [&](const QtErrorClass& c) { return c.error == error; });
    return byQt != std::end(kQtErrorClasses) ? byQt->reason : PortOpenReason::Other;
}

int probeDevice(const std::string& device)
{
#if defined(__unix__) || defined(__APPLE__)
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return errno;
    }
    termios settings{};
    const int result = ::tcgetattr(fd, &settings) == 0 ? 0 : errno;
    ::close(fd);
    return result;
#else
    (void)device;
    return 0;
#endif
}

} // namespace zelvano
