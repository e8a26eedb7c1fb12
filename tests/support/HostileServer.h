#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace zelvano::test {

// The ways a server on the network misbehaves.
enum class Hostility {
    OptionToggles,          // telnet option requests without end, and never reads the answers
    EndlessSubnegotiation,  // a subnegotiation that never ends
    FloodBeforeNegotiation, // line data without end from the start, no telnet at all
    FloodAfterNegotiation,  // agrees the options and settings, then line data without end
    DoubledIac,             // agrees, then 10 MB of doubled 0xFF (5 MB of line data 0xFF)
    Silent,                 // takes the connection and says nothing
};

// A server on a free port of the IPv4 loopback that misbehaves in one way on every connection made
// to it, in a thread of its own until it goes out of scope. Where it agrees, it answers as ser2net
// does: the com-port option taken, every setting answered with the value asked for. It ends a
// connection once the client has ended its side.
class HostileServer {
public:
    static constexpr std::size_t kDoubledIacBytes = 10 * 1024 * 1024;

    explicit HostileServer(Hostility how);
    ~HostileServer();
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;

    [[nodiscard]] std::string url() const { return "rfc2217://127.0.0.1:" + std::to_string(m_port); }
    // Connections taken so far.
    [[nodiscard]] int connections() const { return m_connections.load(); }

private:
    void serve();

    Hostility m_how;
    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_ending{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

} // namespace zelvano::test
