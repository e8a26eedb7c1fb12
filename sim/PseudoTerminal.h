#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zelvano::sim {

// The simulator's end of a pseudo-terminal pair. The master carries the drive's side; the slave is the
// device the tool opens. A slave descriptor stays open here so the master never reports a hang-up
// while the tool has the device closed.
class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Opens a raw, non-blocking pair. False with lastError() on failure.
    [[nodiscard]] bool open();
    // Closes the master: the slave's device node disappears. The slave descriptor is kept until the
    // next open() has a new pair, so the system cannot hand the vanished number to another terminal
    // meanwhile: a tool still trying the old path must fail, not reach somebody else's device.
    void close();
    [[nodiscard]] bool isOpen() const { return m_master >= 0; }
    [[nodiscard]] int masterFd() const { return m_master; }
    [[nodiscard]] const std::string& slavePath() const { return m_slavePath; }
    [[nodiscard]] const std::string& lastError() const { return m_lastError; }

    // Whether the tool's bytes arrive within the wait (a peer that serves no event loop waits here).
    [[nodiscard]] bool waitForToolBytes(std::chrono::milliseconds within) const;
    // What the tool has sent, up to maxCount bytes; 0 when nothing is queued.
    [[nodiscard]] std::size_t read(std::uint8_t* buffer, std::size_t maxCount);
    // Bytes written but not yet read by the tool.
    [[nodiscard]] std::size_t unreadByTool() const;
    // How many bytes the terminal took (it may take fewer when its buffer is full).
    [[nodiscard]] std::size_t write(const std::uint8_t* data, std::size_t count);

private:
    void releaseReservation();

    int m_master = -1;
    int m_slave = -1;
    int m_reservedSlave = -1;
    std::string m_slavePath;
    std::string m_lastError;
};

} // namespace zelvano::sim
