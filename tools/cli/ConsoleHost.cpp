#include "ConsoleHost.h"

#include "link/DriveTexts.h"
#include "service/ServiceTexts.h"

#include <algorithm>
#include <utility>

namespace zelvano::cli {
namespace {

constexpr const char* kBootloaderHint =
    "  Ein Antrieb, den ein abgebrochenes Update in seinem Bootloader gelassen hat, antwortet nur\n"
    "  im Bootloader; \"zelvano-cli firmware update DATEI\" stellt ihn wieder her.\n";

} // namespace

ConsoleHost::ConsoleHost(std::ostream& err, HostAnswers answers, ConsoleStyle style)
    : m_err(err), m_answers(std::move(answers)), m_style(style), m_console(err, style.errIsTerminal),
      m_progress(m_answers.progressView != nullptr ? *m_answers.progressView : m_console, style.errIsTerminal)
{
}

void ConsoleHost::showMessage(const std::string& text, const std::string& detail)
{
    m_shown.push_back(text);
    const std::optional<ExitCode> failure = exitCodeForMessage(text);
    if (!m_failure) {
        m_failure = failure;
    }
    if (m_style.quiet && !failure) {
        return;
    }
    m_progress.endLine();
    m_err << text << '\n';
    if (!detail.empty()) {
        m_err << "  " << detail << '\n';
    }
    if (text == text::kPortError && m_noPorts && !m_noPortHint.empty()) {
        m_err << m_noPortHint;
    }
    if (text == text::kTimeout) {
        m_err << kBootloaderHint;
    }
}

bool ConsoleHost::askOkCancel(const std::string& text)
{
    if (m_answers.askedBefore) {
        m_declined = !m_answers.assumeYes;
        return m_answers.assumeYes;
    }
    if (m_answers.assumeYes) {
        if (!m_style.quiet) {
            m_progress.endLine();
            m_err << text << '\n' << "OK (--yes)\n";
        }
        return true;
    }
    m_progress.endLine();
    m_err << text << '\n' << "Abbrechen (bestätigen mit --yes)\n";
    m_declined = true;
    return false;
}

void ConsoleHost::setStatusText(const std::string& text)
{
    if (text == m_status) {
        return;
    }
    m_status = text;
    if (!m_style.quiet) {
        m_progress.phase(text);
    }
}

void ConsoleHost::showProgress(bool visible)
{
    m_progress.show(visible && !m_style.quiet);
}

void ConsoleHost::setProgress(int percent)
{
    m_progress.set(percent);
}

std::optional<std::string> ConsoleHost::chooseFirmwareFile(const std::string&)
{
    return m_answers.firmwareFile;
}

std::optional<std::u16string> ConsoleHost::askPassword()
{
    m_progress.endLine();
    std::optional<std::u16string> password = m_answers.password ? m_answers.password() : std::nullopt;
    m_passwordMissing = !password.has_value();
    return password;
}

void ConsoleHost::showNotice(const std::string& text)
{
    if (m_answers.notice) {
        m_answers.notice(text);
        return;
    }
    m_progress.endLine();
    m_err << text << '\n' << std::flush;
}

bool ConsoleHost::shown(const std::string& text) const
{
    return std::find(m_shown.begin(), m_shown.end(), text) != m_shown.end();
}

} // namespace zelvano::cli
