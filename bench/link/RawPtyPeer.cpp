/*
 * A thread started by the constructor counts the bytes arriving at the terminal and writes one
 * reply per full request, until the destructor sets the stop flag and joins it.
 */
#include "RawPtyPeer.h"

#include <array>
#include <chrono>

namespace zelvano::bench {

namespace {

constexpr std::chrono::milliseconds kStopCheck{50};

} // namespace

RawPtyPeer::RawPtyPeer(std::size_t requestSize, std::vector<std::uint8_t> reply)
    : m_requestSize(requestSize), m_reply(std::move(reply))
{
    if (m_terminal.open()) {
        m_thread = std::thread([this] { serve(); });
    }
}

RawPtyPeer::~RawPtyPeer()
{
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void RawPtyPeer::serve()
{
    std::size_t pending = 0;
    std::array<std::uint8_t, 256> chunk{};
    while (!m_stop) {
        if (!m_terminal.waitForToolBytes(kStopCheck)) {
            continue;
        }
        pending += m_terminal.read(chunk.data(), chunk.size());
        // A read may hold several requests or part of one: with a request size of 8, 20 pending
        // bytes bring two replies and leave 4 for later reads.
        while (!m_reply.empty() && pending >= m_requestSize) {
            pending -= m_requestSize;
            if (m_terminal.write(m_reply.data(), m_reply.size()) != m_reply.size()) {
                return;
            }
        }
    }
}

} // namespace zelvano::bench
