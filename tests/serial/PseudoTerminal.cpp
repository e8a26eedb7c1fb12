/*
 * Opens a connected terminal pair and exchanges bytes over its master side, with a time limit on
 * reading. If opening fails, both descriptors stay at -1, which ready() reports and the destructor
 * respects.
 */
#include "PseudoTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace zelvano::test {

PseudoTerminal::PseudoTerminal()
{
    std::array<char, 128> name{};
    if (openpty(&m_master, &m_slave, name.data(), nullptr, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    // With a non-blocking master, a read can't hang past the deadline in receive. The old flags
    // are read first so that they are kept.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_slavePath = name.data();
}

PseudoTerminal::~PseudoTerminal()
{
    hangUp();
    if (m_slave >= 0) {
        close(m_slave);
    }
}

void PseudoTerminal::send(const std::vector<std::uint8_t>& bytes) const
{
    const ssize_t written = ::write(m_master, bytes.data(), bytes.size());
    (void)written;
}

std::vector<std::uint8_t> PseudoTerminal::receive(std::size_t count, std::chrono::milliseconds within) const
{
    std::vector<std::uint8_t> got;
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (got.size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd waitFor{m_master, POLLIN, 0};
        // The remaining time is computed anew each round, so bytes trickling in don't extend the
        // limit.
        if (left.count() <= 0 || poll(&waitFor, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        std::array<std::uint8_t, 256> chunk{};
        // Never reads more than is still wanted; further bytes wait for the next call.
        const ssize_t n = ::read(m_master, chunk.data(), std::min(chunk.size(), count - got.size()));
        if (n <= 0) {
            break;
        }
        got.insert(got.end(), chunk.begin(), chunk.begin() + n);
    }
    return got;
}

termios PseudoTerminal::lineSettings() const
{
    termios settings{};
    tcgetattr(m_master, &settings);
    return settings;
}

void PseudoTerminal::hangUp()
{
    if (m_master >= 0) {
        close(m_master);
        m_master = -1;
    }
}

} // namespace zelvano::test
