/*
 * Builds outgoing telnet byte sequences at the end of the caller's buffer.
 */
#include "link/net/Telnet.h"

namespace zelvano::net::telnet {

void appendEscaped(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> data)
{
    for (const std::uint8_t byte : data) {
        out.push_back(byte);
        if (byte == IAC) {
            out.push_back(IAC);
        }
    }
}

void appendOption(std::vector<std::uint8_t>& out, std::uint8_t verb, std::uint8_t option)
{
    out.insert(out.end(), {IAC, verb, option});
}

void appendSubnegotiation(std::vector<std::uint8_t>& out, std::uint8_t option,
                          std::span<const std::uint8_t> payload)
{
    out.insert(out.end(), {IAC, SB, option});
    // Only the payload is escaped, not the framing: 05 FF for option 44 becomes FF FA 2C 05 FF FF
    // FF F0.
    appendEscaped(out, payload);
    out.insert(out.end(), {IAC, SE});
}

} // namespace zelvano::net::telnet
