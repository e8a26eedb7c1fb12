/*
 * Builds the port for each kind on Windows: a Win32 communications port for local devices, or a
 * network port that connects through connectWinsock; the device lister comes from the setup API.
 */
#include "link/PortFactory.h"
#include "link/net/RawTcpPort.h"
#include "link/net/Rfc2217Port.h"
#include "link/net/WinsockTcpConnection.h"
#include "link/win/SetupApiDeviceSource.h"
#include "link/win/Win32SerialPort.h"

namespace zelvano {

std::unique_ptr<SerialPort> makeSystemPort(PortKind kind)
{
    switch (kind) {
    case PortKind::Local:
        break;
    case PortKind::Network:
        return std::make_unique<net::Rfc2217Port>(net::connectWinsock);
    case PortKind::RawNetwork:
        return std::make_unique<net::RawTcpPort>(net::connectWinsock);
    }
    // Local gets here through its break.
    return std::make_unique<win::Win32SerialPort>();
}

std::unique_ptr<PortDeviceSource> makeSystemDeviceSource()
{
    return std::make_unique<win::SetupApiDeviceSource>();
}

} // namespace zelvano
