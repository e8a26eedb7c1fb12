#include "PasswordSource.h"

#include "TerminalEcho.h"
#include "tools/mkfw/PasswordText.h"

#include <fstream>
#include <utility>

namespace zelvano::cli {
namespace {

// The password dialog's own prompt.
constexpr const char* kPrompt = "Bitte geben Sie Ihr Passwort ein: ";

} // namespace

PasswordSource::PasswordSource(std::optional<std::string> file, std::istream& in, bool inIsTerminal,
                               std::ostream& err)
    : m_file(std::move(file)), m_in(in), m_inIsTerminal(inIsTerminal), m_err(err)
{
}

std::optional<std::u16string> PasswordSource::read()
{
    if (m_file) {
        std::ifstream stream(*m_file, std::ios::binary);
        if (!stream) {
            m_err << "cannot read the password file " << *m_file << '\n';
            return std::nullopt;
        }
        return readFrom(stream);
    }
    if (!m_inIsTerminal) {
        return readFrom(m_in);
    }
    m_err << kPrompt << std::flush;
    const TerminalEcho hidden(false);
    std::optional<std::u16string> password = readFrom(m_in);
    m_err << '\n';
    return password;
}

std::optional<std::u16string> PasswordSource::readFrom(std::istream& stream)
{
    std::u16string password;
    if (const mkfw::Outcome outcome = mkfw::readPasswordLine(stream, password); !outcome.ok) {
        m_err << outcome.message << '\n';
        return std::nullopt;
    }
    return password;
}

} // namespace zelvano::cli
