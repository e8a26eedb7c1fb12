#include "link/PortFactory.h"
#include "link/qt/QtPortDeviceSource.h"
#include "link/qt/QtSerialPort.h"

namespace zelvano {

std::unique_ptr<SerialPort> makeSystemPort(PortKind kind)
{
    switch (kind) {
    case PortKind::Local:
    case PortKind::Network:
        break;
    }
    return std::make_unique<QtSerialPort>();
}

std::unique_ptr<PortDeviceSource> makeSystemDeviceSource()
{
    return std::make_unique<QtPortDeviceSource>();
}

} // namespace zelvano
