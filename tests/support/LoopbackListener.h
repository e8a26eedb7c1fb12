#pragma once

#include <cstdint>

namespace zelvano::test {

// A TCP socket listening on a free port of the IPv4 loopback. The system completes connections up
// to the backlog on its own; accept() takes the next one.
class LoopbackListener {
public:
    explicit LoopbackListener(int backlog = 4);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    [[nodiscard]] std::uint16_t port() const { return m_port; }
    // The socket of the next connection, or -1.
    [[nodiscard]] int accept() const;

private:
    int m_socket = -1;
    std::uint16_t m_port = 0;
};

} // namespace zelvano::test
