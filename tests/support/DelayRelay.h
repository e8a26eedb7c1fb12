#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace zelvano::test {

// A relay of the test's own between the tool and a server on the IPv4 loopback, in user space:
// every connection made to port() opens one to the target, and every byte is held for the delay in
// each direction, as on a far network. The end of one side reaches the other after the same delay;
// cut() ends every connection at once with a reset, as a cable pulled on the way.
class DelayRelay {
public:
    DelayRelay(std::uint16_t targetPort, std::chrono::milliseconds oneWay);
    ~DelayRelay();
    DelayRelay(const DelayRelay&) = delete;
    DelayRelay& operator=(const DelayRelay&) = delete;

    [[nodiscard]] std::uint16_t port() const { return m_port; }
    void cut();

private:
    void serve();

    std::uint16_t m_targetPort;
    std::chrono::milliseconds m_oneWay;
    int m_listener = -1;
    std::uint16_t m_port = 0;
    // Wakes the relay's thread: a byte for a cut, the write end closed for the end.
    int m_wake[2] = {-1, -1};
    std::atomic<int> m_cuts{0};
    std::thread m_thread;
};

} // namespace zelvano::test
