#include "sim/PseudoTerminal.h"

#include "sim/TerminalLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace zelvano::sim {

namespace {

bool makeRaw(int fd)
{
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) {
        return false;
    }
    cfmakeraw(&settings);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    return tcsetattr(fd, TCSANOW, &settings) == 0;
}

bool closeOnExec(int fd)
{
    const int flags = fcntl(fd, F_GETFD);
    return flags >= 0 && fcntl(fd, F_SETFD, flags | FD_CLOEXEC) == 0;
}

bool makeNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

} // namespace

PseudoTerminal::~PseudoTerminal()
{
    close();
    releaseReservation();
}

void PseudoTerminal::releaseReservation()
{
    if (m_reservedSlave >= 0) {
        ::close(m_reservedSlave);
        m_reservedSlave = -1;
    }
}

bool PseudoTerminal::open()
{
    if (isOpen()) {
        return true;
    }
    constexpr int kMostTries = 16;
    std::vector<int> locked; // kept open while trying, so their numbers are not handed out again
    char name[256] = {};
    bool opened = false;
    std::string failure = "every terminal offered is locked by another program";
    for (int attempt = 0; attempt < kMostTries && !opened; ++attempt) {
        if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
            failure = std::strerror(errno);
            break;
        }
        // A serial program that still holds a terminal whose peer vanished keeps its lock file for
        // that terminal's name; the system hands the freed number to the next terminal it makes,
        // which that program's lock would then keep the tool from opening.
        opened = !terminalLockedByAnotherProgram(name);
        if (!opened) {
            locked.insert(locked.end(), {m_master, m_slave});
        }
    }
    for (int fd : locked) {
        ::close(fd);
    }
    if (!opened) {
        m_lastError = "openpty: " + failure;
        m_master = m_slave = -1;
        return false;
    }
    // A program started meanwhile (the tool under test) must not hold the drive's end: the line
    // would never go when the drive hangs up.
    if (!makeRaw(m_master) || !makeRaw(m_slave) || !makeNonBlocking(m_master) || !closeOnExec(m_master) ||
        !closeOnExec(m_slave)) {
        m_lastError = std::string("terminal settings: ") + std::strerror(errno);
        close();
        return false;
    }
    releaseReservation();
    m_slavePath = name;
    m_lastError.clear();
    return true;
}

void PseudoTerminal::close()
{
    if (m_master >= 0) {
        ::close(m_master);
        m_master = -1;
    }
    if (m_slave >= 0) {
        releaseReservation();
        m_reservedSlave = m_slave;
        m_slave = -1;
    }
    m_slavePath.clear();
}

bool PseudoTerminal::waitForToolBytes(std::chrono::milliseconds within) const
{
    pollfd wait{m_master, POLLIN, 0};
    return isOpen() && poll(&wait, 1, static_cast<int>(within.count())) > 0 && (wait.revents & POLLIN) != 0;
}

std::size_t PseudoTerminal::read(std::uint8_t* buffer, std::size_t maxCount)
{
    if (!isOpen()) {
        return 0;
    }
    const ssize_t count = ::read(m_master, buffer, maxCount);
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

std::size_t PseudoTerminal::unreadByTool() const
{
    int queued = 0;
    if (m_slave < 0 || ioctl(m_slave, FIONREAD, &queued) != 0) {
        return 0;
    }
    return static_cast<std::size_t>(queued);
}

std::size_t PseudoTerminal::write(const std::uint8_t* data, std::size_t count)
{
    if (!isOpen() || count == 0) {
        return 0;
    }
    const ssize_t written = ::write(m_master, data, count);
    return written > 0 ? static_cast<std::size_t>(written) : 0;
}

} // namespace zelvano::sim
