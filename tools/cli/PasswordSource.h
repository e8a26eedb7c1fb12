#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>

namespace zelvano::cli {

// Where the firmware password comes from: the first line of a file (--password-file), else the
// first line of standard input. Never the command line, where other users could read it. On a
// terminal the typed characters are not echoed.
class PasswordSource {
public:
    PasswordSource(std::optional<std::string> file, std::istream& in, bool inIsTerminal, std::ostream& err);

    // Nothing, with the reason on the error stream, when no password can be had.
    [[nodiscard]] std::optional<std::u16string> read();

private:
    std::optional<std::u16string> readFrom(std::istream& stream);

    std::optional<std::string> m_file;
    std::istream& m_in;
    bool m_inIsTerminal;
    std::ostream& m_err;
};

} // namespace zelvano::cli
