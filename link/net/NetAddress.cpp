#include "link/net/NetAddress.h"

#include "link/PortFactory.h"

#include <algorithm>
#include <charconv>

namespace zelvano::net {
namespace {

bool isHostNameChar(char c)
{
    const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return letterOrDigit || c == '-' || c == '.' || c == '_';
}

bool isIpv6Char(char c)
{
    const bool hexDigit = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9');
    // An embedded IPv4 tail ("::ffff:1.2.3.4") and a zone ("fe80::1%eth0") are allowed too.
    return hexDigit || c == ':' || c == '.' || c == '%' || isHostNameChar(c);
}

std::optional<std::uint16_t> portNumber(std::string_view digits)
{
    // Digits only: no sign, no spaces, no leading zeros that could read as another base elsewhere.
    if (digits.empty() || digits.size() > 5 || digits.front() == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    unsigned value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (value == 0 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

// HOST:PORT, the part of a port's name after its scheme.
std::optional<NetAddress> parseHostAndPort(std::string_view rest)
{
    std::string_view host;
    if (rest.starts_with('[')) {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        host = rest.substr(1, close - 1);
        if (host.empty() || !std::all_of(host.begin(), host.end(), isIpv6Char)) {
            return std::nullopt;
        }
        rest = rest.substr(close + 1);
    } else {
        host = rest.substr(0, rest.find(':'));
        if (host.empty() || !std::all_of(host.begin(), host.end(), isHostNameChar)) {
            return std::nullopt;
        }
        rest = rest.substr(host.size());
    }
    if (!rest.starts_with(':')) {
        return std::nullopt;
    }
    const std::optional<std::uint16_t> port = portNumber(rest.substr(1));
    if (!port) {
        return std::nullopt;
    }
    return NetAddress{std::string(host), *port};
}

} // namespace

std::string NetAddress::text() const
{
    // An address in brackets keeps them whenever it holds what no host name may (':', a zone's '%'),
    // so that the text always reads back as the same address.
    const bool bracketed = !std::all_of(host.begin(), host.end(), isHostNameChar);
    return (bracketed ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::optional<NetAddress> parseNetworkPort(std::string_view device)
{
    if (!device.starts_with(kNetworkScheme)) {
        return std::nullopt;
    }
    return parseHostAndPort(device.substr(kNetworkScheme.size()));
}

std::optional<NetAddress> parseRawNetworkPort(std::string_view device)
{
    for (const std::string_view scheme : {kRawNetworkScheme, kRawNetworkAlias}) {
        if (device.starts_with(scheme)) {
            return parseHostAndPort(device.substr(scheme.size()));
        }
    }
    return std::nullopt;
}

std::string malformedNetworkPortText(std::string_view device)
{
    return std::string(device) + " ist keine Netzwerk-Adresse der Form rfc2217://HOST:PORT (zum Beispiel "
                                 "rfc2217://192.168.1.20:2001 "
                                 "oder rfc2217://[fd00::20]:2001).";
}

std::string malformedRawNetworkPortText(std::string_view device)
{
    return std::string(device) + " ist keine Netzwerk-Adresse der Form socket://HOST:PORT (zum Beispiel "
                                 "socket://192.168.1.20:4001 "
                                 "oder socket://[fd00::20]:4001).";
}

} // namespace zelvano::net
