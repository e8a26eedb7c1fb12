#pragma once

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

    [[nodiscard]] const std::string& slavePath() const { return m_slavePath; }

private:
    void serve();

    int m_master = -1;
    std::string m_slavePath;
    std::size_t m_requestSize;
    std::vector<std::uint8_t> m_reply;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The tool side of a raw ping-pong: the slave opened raw and non-blocking.
class RawPtyClient {
public:
    explicit RawPtyClient(const std::string& path);
    ~RawPtyClient();
    RawPtyClient(const RawPtyClient&) = delete;
    RawPtyClient& operator=(const RawPtyClient&) = delete;

    // Writes the request and waits (in poll) until replySize bytes are back; false on a failure.
    [[nodiscard]] bool roundTrip(const std::vector<std::uint8_t>& request, std::size_t replySize);

private:
    int m_fd = -1;
};

} // namespace zelvano::bench
