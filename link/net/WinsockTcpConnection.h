#pragma once

#include "link/net/TcpConnection.h"

namespace zelvano::net {

// The system's TCP client on Windows sockets (Winsock 2): non-blocking, with no delay for small
// segments, as the POSIX one. Winsock is started on the first connect and stays up for the
// process.
[[nodiscard]] TcpConnectResult connectWinsock(const NetAddress& address, std::chrono::milliseconds bound);

} // namespace zelvano::net
