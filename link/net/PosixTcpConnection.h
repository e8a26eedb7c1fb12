#pragma once

#include "link/net/TcpConnection.h"

namespace zelvano::net {

// The system's TCP client on POSIX sockets: non-blocking, with no delay for small segments (every
// frame byte goes out at once, as on a serial line).
[[nodiscard]] TcpConnectResult connectTcp(const NetAddress& address, std::chrono::milliseconds bound);

} // namespace zelvano::net
