#include "TerminalEcho.h"

#include <termios.h>
#include <unistd.h>

namespace zelvano::tools {

namespace {

void setEchoFlag(termios& settings, bool on)
{
    if (on) {
        settings.c_lflag |= ECHO;
    } else {
        settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    }
}

} // namespace

TerminalEcho::TerminalEcho(bool on)
{
    termios settings{};
    if (::tcgetattr(STDIN_FILENO, &settings) != 0) {
        return;
    }
    m_wasOn = (settings.c_lflag & ECHO) != 0;
    setEchoFlag(settings, on);
    m_changed = ::tcsetattr(STDIN_FILENO, TCSANOW, &settings) == 0;
}

TerminalEcho::~TerminalEcho()
{
    termios settings{};
    if (!m_changed || ::tcgetattr(STDIN_FILENO, &settings) != 0) {
        return;
    }
    setEchoFlag(settings, m_wasOn);
    (void)::tcsetattr(STDIN_FILENO, TCSANOW, &settings);
}

} // namespace zelvano::tools
