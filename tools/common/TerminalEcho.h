#pragma once

namespace zelvano::tools {

// Switches the echo of the terminal on standard input for the object's lifetime; does nothing
// where standard input is no terminal.
class TerminalEcho {
public:
    explicit TerminalEcho(bool on);
    ~TerminalEcho();
    TerminalEcho(const TerminalEcho&) = delete;
    TerminalEcho& operator=(const TerminalEcho&) = delete;

private:
    bool m_changed = false;
    bool m_wasOn = true;
};

} // namespace zelvano::tools
