#include "TerminalEcho.h"

#include <windows.h>

namespace zelvano::tools {
namespace {

void setEchoFlag(DWORD& mode, bool on)
{
    if (on) {
        mode |= ENABLE_ECHO_INPUT;
    } else {
        mode &= ~static_cast<DWORD>(ENABLE_ECHO_INPUT);
    }
}

} // namespace

// A console's input mode; a pipe or a file has none, and nothing changes.
TerminalEcho::TerminalEcho(bool on)
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(input, &mode)) {
        return;
    }
    m_wasOn = (mode & ENABLE_ECHO_INPUT) != 0;
    setEchoFlag(mode, on);
    m_changed = SetConsoleMode(input, mode) != 0;
}

TerminalEcho::~TerminalEcho()
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (!m_changed || !GetConsoleMode(input, &mode)) {
        return;
    }
    setEchoFlag(mode, m_wasOn);
    (void)SetConsoleMode(input, mode);
}

} // namespace zelvano::tools
