#pragma once

#include <termios.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace zelvano::test {

// A pseudo-terminal made for one test: the test holds the master side and plays the drive; the
// port under test opens the slave side by its path.
class PseudoTerminal {
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    [[nodiscard]] bool ready() const { return m_master >= 0; }
    [[nodiscard]] const std::string& slavePath() const { return m_slavePath; }

    // Writes bytes as the peer.
    void send(const std::vector<std::uint8_t>& bytes) const;
    // Reads what the port sent, until count bytes are in or the time is up.
    [[nodiscard]] std::vector<std::uint8_t> receive(std::size_t count,
                                                    std::chrono::milliseconds within) const;
    // The slave's line settings (a pty pair shares them).
    [[nodiscard]] termios lineSettings() const;
    // The peer goes away, like an unplugged adapter.
    void hangUp();

private:
    int m_master = -1;
    // Held for the test's whole life: while any descriptor of the pair is open the system does not
    // hand its number to another terminal, so after a hang-up the path stays gone instead of
    // leading to a terminal of a test running beside this one.
    int m_slave = -1;
    std::string m_slavePath;
};

} // namespace zelvano::test
