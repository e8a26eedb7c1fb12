#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace zelvano::net {

// The option agreement of a telnet client that carries a serial line: it offers the com-port
// option, binary transfer and no go-ahead, accepts binary and no go-ahead from the server, and
// declines everything else (above all the server's echo, which would send the drive's own bytes
// back to it). A request for a state already agreed is not answered, so no two peers loop.
class TelnetOptions {
public:
    enum class Agreement { Pending, Accepted, Refused };

    // The client's own requests, sent at once after connecting.
    void start(std::vector<std::uint8_t>& out);
    // Takes the server's IAC verb option and appends the answer, if one is due, to out.
    void receive(std::uint8_t verb, std::uint8_t option, std::vector<std::uint8_t>& out);

    // Whether the server takes the com-port option the client offered.
    [[nodiscard]] Agreement comPort() const;

private:
    enum class State : std::uint8_t { No, Asked, Yes };

    // What the client does (WILL) and what the server does (DO from the client).
    std::array<State, 256> m_ours{};
    std::array<State, 256> m_theirs{};
    bool m_started = false;
};

} // namespace zelvano::net
