#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelvano::net {

// Where a serial device server listens: a host name, an IPv4 address or an IPv6 address (without
// its brackets), and a TCP port.
struct NetAddress {
    std::string host;
    std::uint16_t port = 0;

    // "HOST:PORT", with an IPv6 address in brackets, for messages.
    [[nodiscard]] std::string text() const;

    friend bool operator==(const NetAddress&, const NetAddress&) = default;
};

// The address in "rfc2217://HOST:PORT"; nothing when the name is not of that form.
[[nodiscard]] std::optional<NetAddress> parseNetworkPort(std::string_view device);

// What the technician reads when a name given as a network port does not parse.
[[nodiscard]] std::string malformedNetworkPortText(std::string_view device);

// The address in "socket://HOST:PORT" or "tcp://HOST:PORT" (a raw TCP port); nothing otherwise.
[[nodiscard]] std::optional<NetAddress> parseRawNetworkPort(std::string_view device);

// What the technician reads when a name given as a raw TCP port does not parse.
[[nodiscard]] std::string malformedRawNetworkPortText(std::string_view device);

} // namespace zelvano::net
