#pragma once

#include "sim/PseudoTerminal.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace zelvano::bench {

// A pseudo-terminal whose master side, served from a thread, answers every `requestSize` bytes
// it reads with `reply`, or stays silent when reply is empty. The floor a serial exchange over a
// pseudo-terminal can reach.
class RawPtyPeer {
public:
    RawPtyPeer(std::size_t requestSize, std::vector<std::uint8_t> reply);
    ~RawPtyPeer();
    RawPtyPeer(const RawPtyPeer&) = delete;
    RawPtyPeer& operator=(const RawPtyPeer&) = delete;

    [[nodiscard]] const std::string& slavePath() const { return m_terminal.slavePath(); }

private:
    void serve();

    sim::PseudoTerminal m_terminal;
    std::size_t m_requestSize;
    std::vector<std::uint8_t> m_reply;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace zelvano::bench
