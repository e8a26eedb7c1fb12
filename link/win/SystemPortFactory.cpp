#include "link/PortFactory.h"
#include "link/win/SetupApiDeviceSource.h"
#include "link/win/Win32SerialPort.h"

namespace zelvano {

std::unique_ptr<SerialPort> makeSystemPort(PortKind kind)
{
    switch (kind) {
    case PortKind::Local:
    case PortKind::Network:
    case PortKind::RawNetwork:
        break;
    }
    return std::make_unique<win::Win32SerialPort>();
}

std::unique_ptr<PortDeviceSource> makeSystemDeviceSource()
{
    return std::make_unique<win::SetupApiDeviceSource>();
}

} // namespace zelvano
