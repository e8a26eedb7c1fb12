#pragma once

#include "link/PortDeviceSource.h"
#include "link/SerialPort.h"

#include <memory>
#include <string>
#include <string_view>

namespace zelvano {

// The kinds of port a device name can ask for. Each is built by the system's factory below.
enum class PortKind {
    Local,      // a serial device of this computer: /dev/ttyUSB0, a pseudo-terminal, COM3
    Network,    // a serial device server speaking the telnet com-port option: rfc2217://HOST:PORT
    RawNetwork, // a serial device server passing the line's bytes on plain TCP: socket://HOST:PORT
};

// How a device name asks for a network port.
inline constexpr std::string_view kNetworkScheme = "rfc2217://";
// How it asks for a raw TCP port; tcp:// is taken as the same.
inline constexpr std::string_view kRawNetworkScheme = "socket://";
inline constexpr std::string_view kRawNetworkAlias = "tcp://";

[[nodiscard]] PortKind portKindOf(std::string_view device);

// A closed port of the kind the device's name asks for, for this system. The one place where the
// program's ports are made; its definition sits with the system's port implementations.
[[nodiscard]] std::unique_ptr<SerialPort> makeSystemPort(PortKind kind);

// The system's list of attached serial adapters, for port discovery; it sits beside the ports.
[[nodiscard]] std::unique_ptr<PortDeviceSource> makeSystemDeviceSource();

} // namespace zelvano
