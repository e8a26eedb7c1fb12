/*
 * Obtains the password from a file, a terminal or piped input, in that order of preference, and
 * checks it through the mkfw helpers. read picks the source and remembers whether a file's or
 * pipe's password ended in a space; hintAfterRefusal uses that later, so it has an effect only
 * after read. A stop request ends each path with no password.
 */
#include "PasswordSource.h"

#include "tools/common/TerminalEcho.h"
#include "tools/common/TerminalLine.h"
#include "tools/mkfw/PasswordText.h"

#include <filesystem>
#include <sstream>
#include <utility>

#include <unistd.h>

namespace zelvano::cli {
namespace {

// The password dialog's own prompt.
constexpr const char* kPrompt = "Bitte geben Sie Ihr Passwort ein: ";

// Prints the reason for a rejected password, so the callers need no message of their own.
std::optional<std::u16string> accepted(const mkfw::Outcome& outcome, std::u16string password,
                                       std::ostream& err)
{
    if (!outcome.ok) {
        err << outcome.message << '\n';
        return std::nullopt;
    }
    return password;
}

} // namespace

PasswordSource::PasswordSource(std::optional<std::string> file, std::istream& in, bool inIsTerminal,
                               std::ostream& err, const CancelToken& stop, bool quiet)
    : m_file(std::move(file)), m_in(in), m_inIsTerminal(inIsTerminal), m_err(err), m_stop(stop),
      m_quiet(quiet)
{
}

std::optional<std::u16string> PasswordSource::read()
{
    std::u16string password;
    if (m_file) {
        // In quiet mode the reader's own lines land here and are dropped; a failure is still
        // printed through accepted.
        std::ostringstream leftOut;
        const mkfw::Outcome outcome = mkfw::readPasswordFile(std::filesystem::u8path(*m_file), password,
                                                             m_stop, m_quiet ? leftOut : m_err);
        // Checked before the outcome, so a stopped read is not reported as a bad password.
        if (m_stop.cancelled()) {
            return std::nullopt;
        }
        // Must be noted before the password is moved away on the next line.
        m_endedInSpace = password.ends_with(u' ');
        return accepted(outcome, std::move(password), m_err);
    }
    if (m_inIsTerminal) {
        return readFromTerminal();
    }
    const mkfw::Outcome outcome = mkfw::readPasswordLine(m_in, password);
    if (m_stop.cancelled()) {
        return std::nullopt;
    }
    m_endedInSpace = password.ends_with(u' ');
    return accepted(outcome, std::move(password), m_err);
}

void PasswordSource::hintAfterRefusal() const
{
    if (!m_endedInSpace) {
        return;
    }
    const std::string where = m_file ? "in " + *m_file : "von der Standardeingabe";
    m_err << "Hinweis: Das Passwort " << where
          << " endet mit einem Leerzeichen. cmd schreibt mit \"echo geheim > pw.txt\" das Leerzeichen vor "
             "\">\" mit; ohne es: \"echo geheim> pw.txt\".\n";
}

std::optional<std::u16string> PasswordSource::readFromTerminal()
{
    m_err << kPrompt << std::flush;
    std::optional<std::string> line;
    {
        // The inner scope brings the echo back before anything more is printed.
        const tools::TerminalEcho hidden(false);
        line = tools::readLineUnlessStopped(STDIN_FILENO, m_stop);
    }
    // The user's Enter was not echoed, so the line is ended here.
    m_err << '\n';
    if (!line) {
        if (!m_stop.cancelled()) {
            m_err << "Kein Passwort angegeben\n";
        }
        return std::nullopt;
    }
    std::u16string password;
    const mkfw::Outcome outcome = mkfw::passwordFromLine(std::move(*line), password);
    return accepted(outcome, std::move(password), m_err);
}

} // namespace zelvano::cli
