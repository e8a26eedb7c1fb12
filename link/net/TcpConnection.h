#pragma once

#include "link/net/NetAddress.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zelvano::net {

// One TCP connection of the system's sockets. Transfers never wait; the waits are bounded. A
// transfer that finds the connection gone (ended or reset by the peer) gives nothing.
class TcpConnection {
public:
    virtual ~TcpConnection() = default;

    // The count the system took at once (0 when its buffer is full); nothing when gone.
    [[nodiscard]] virtual std::optional<std::size_t> send(const std::uint8_t* data, std::size_t count) = 0;
    // The count queued at once (0 when none); nothing when gone.
    [[nodiscard]] virtual std::optional<std::size_t> receive(std::uint8_t* buffer, std::size_t maxCount) = 0;
    // Until bytes or the end of the connection can be received, at most bound.
    virtual void waitUntilReadable(std::chrono::milliseconds bound) = 0;
    // Until the system takes more bytes, at most bound.
    virtual void waitUntilWritable(std::chrono::milliseconds bound) = 0;
    // Tells the peer that nothing more will be sent; receiving goes on until the peer ends too.
    virtual void endSending() = 0;
};

// A connection, or the system's reason why there is none.
struct TcpConnectResult {
    std::unique_ptr<TcpConnection> connection;
    std::string error;
};

// Connects to the address within the bound.
using TcpConnector =
    std::function<TcpConnectResult(const NetAddress& address, std::chrono::milliseconds bound)>;

} // namespace zelvano::net
