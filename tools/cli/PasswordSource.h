#pragma once

#include "link/Cancellation.h"

#include <istream>
#include <optional>
#include <ostream>
#include <string>

namespace zelvano::cli {

// Where the firmware password comes from: the first line of a file (--password-file), else the
// first line of standard input. Never the command line, where other users could read it. On a
// terminal the prompt goes to the error stream, the typed characters are not echoed, and a stop
// request ends the wait (the echo comes back on every way out). A password file that others may
// read gets a warning line on the error stream, unless quiet asks for failures alone.
class PasswordSource {
public:
    PasswordSource(std::optional<std::string> file, std::istream& in, bool inIsTerminal, std::ostream& err,
                   const CancelToken& stop, bool quiet);

    // Nothing, with the reason on the error stream, when no password can be had.
    [[nodiscard]] std::optional<std::u16string> read();

    // After the password was refused: a hint when the one read from a file or a pipe ended in a
    // space, as cmd's "echo geheim > pw.txt" leaves it.
    void hintAfterRefusal() const;

private:
    std::optional<std::u16string> readFromTerminal();

    std::optional<std::string> m_file;
    std::istream& m_in;
    bool m_inIsTerminal;
    std::ostream& m_err;
    const CancelToken& m_stop;
    bool m_quiet;
    bool m_endedInSpace = false;
};

} // namespace zelvano::cli
