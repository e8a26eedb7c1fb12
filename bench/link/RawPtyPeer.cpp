#include "RawPtyPeer.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <array>

namespace zelvano::bench {

namespace {

constexpr int kPollMs = 50;

void makeRaw(int fd)
{
    termios settings{};
    tcgetattr(fd, &settings);
    cfmakeraw(&settings);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &settings);
}

} // namespace

RawPtyPeer::RawPtyPeer(std::size_t requestSize, std::vector<std::uint8_t> reply)
    : m_requestSize(requestSize), m_reply(std::move(reply))
{
    int slave = -1;
    std::array<char, 128> name{};
    if (openpty(&m_master, &slave, name.data(), nullptr, nullptr) != 0) {
        return;
    }
    makeRaw(m_master);
    close(slave);
    m_slavePath = name.data();
    m_thread = std::thread([this] { serve(); });
}

RawPtyPeer::~RawPtyPeer()
{
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_master >= 0) {
        close(m_master);
    }
}

void RawPtyPeer::serve()
{
    std::size_t pending = 0;
    std::array<std::uint8_t, 256> chunk{};
    while (!m_stop) {
        pollfd p{m_master, POLLIN, 0};
        if (poll(&p, 1, kPollMs) <= 0 || (p.revents & POLLIN) == 0) {
            continue;
        }
        const ssize_t n = ::read(m_master, chunk.data(), chunk.size());
        if (n <= 0) {
            continue;
        }
        pending += static_cast<std::size_t>(n);
        while (!m_reply.empty() && pending >= m_requestSize) {
            pending -= m_requestSize;
            if (::write(m_master, m_reply.data(), m_reply.size()) < 0) {
                return;
            }
        }
    }
}

RawPtyClient::RawPtyClient(const std::string& path)
    : m_fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK))
{
    if (m_fd >= 0) {
        makeRaw(m_fd);
    }
}

RawPtyClient::~RawPtyClient()
{
    if (m_fd >= 0) {
        close(m_fd);
    }
}

bool RawPtyClient::roundTrip(const std::vector<std::uint8_t>& request, std::size_t replySize)
{
    if (::write(m_fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
        return false;
    }
    std::array<std::uint8_t, 256> chunk{};
    std::size_t got = 0;
    while (got < replySize) {
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, kPollMs * 20) <= 0) {
            return false;
        }
        const ssize_t n = ::read(m_fd, chunk.data(), chunk.size());
        if (n < 0) {
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace zelvano::bench
