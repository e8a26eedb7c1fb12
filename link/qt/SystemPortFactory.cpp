/*
 * Builds the port for each kind and the local device lister, handing the network ports connectTcp
 * as their way to connect.
 */
#include "link/PortFactory.h"
#include "link/net/PosixTcpConnection.h"
#include "link/net/RawTcpPort.h"
#include "link/net/Rfc2217Port.h"
#include "link/qt/QtPortDeviceSource.h"
#include "link/qt/QtSerialPort.h"

namespace zelvano {

std::unique_ptr<SerialPort> makeSystemPort(PortKind kind)
{
    switch (kind) {
    case PortKind::Local:
        break;
    case PortKind::Network:
        return std::make_unique<net::Rfc2217Port>(net::connectTcp);
    case PortKind::RawNetwork:
        return std::make_unique<net::RawTcpPort>(net::connectTcp);
    }
    // Local leaves the switch by its break and so ends up here.
    return std::make_unique<QtSerialPort>();
}

std::unique_ptr<PortDeviceSource> makeSystemDeviceSource()
{
    return std::make_unique<QtPortDeviceSource>();
}

} // namespace zelvano
