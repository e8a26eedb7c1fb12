// The network port's name on arbitrary text, against a model written as a pattern: "rfc2217://",
// a host name of letters, digits, '-', '.', '_' or an address in brackets (hex digits, ':', '.',
// '%' and the host name's characters), ':' and a port of 1 to 65535 without leading zeros. What
// parses comes back the same from its own text.
// Input: the text after the scheme.

#include "link/PortFactory.h"
#include "link/net/NetAddress.h"
#include "support/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <regex>
#include <string>

namespace zelvano::fuzz {
namespace {

std::optional<net::NetAddress> modelAddress(const std::string& rest)
{
    static const std::regex form("^(?:\\[([0-9A-Za-z:.%_-]+)\\]|([0-9A-Za-z._-]+)):([1-9][0-9]{0,4})$");
    std::smatch match;
    if (!std::regex_match(rest, match, form)) {
        return std::nullopt;
    }
    const unsigned long port = std::stoul(match[3].str());
    if (port > 65535) {
        return std::nullopt;
    }
    return net::NetAddress{match[1].matched ? match[1].str() : match[2].str(),
                           static_cast<std::uint16_t>(port)};
}

} // namespace
} // namespace zelvano::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zelvano;
    if (size > 512) {
        return 0;
    }
    const std::string rest(reinterpret_cast<const char*>(data), size);
    const std::optional<net::NetAddress> parsed = net::parseNetworkPort(std::string(kNetworkScheme) + rest);
    fuzz::check(parsed == fuzz::modelAddress(rest), "network address");
    if (parsed) {
        fuzz::check(net::parseNetworkPort(std::string(kNetworkScheme) + parsed->text()) == parsed,
                    "an address comes back from its own text");
    }
    fuzz::check(!net::parseNetworkPort(rest) || rest.starts_with(kNetworkScheme), "only with the scheme");
    return 0;
}
