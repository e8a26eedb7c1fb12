#include "ConsoleHost.h"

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

void ConsoleHost::showFailure(const Failure& failure)
{
    if (!m_firstFailure) {
        m_firstFailure = failure;
    }
    m_progress.endLine();
    m_err << failureText(failure) << '\n';
    // Every line of the detail indented under the box's text.
    for (std::size_t from = 0; from < failure.detail.size();) {
        const std::size_t end = std::min(failure.detail.find('\n', from), failure.detail.size());
        m_err << "  " << failure.detail.substr(from, end - from) << '\n';
        from = end + 1;
    }
    if (failure.kind == FailureKind::PortError && m_noPorts && m_noPortHint) {
        m_err << m_noPortHint();
    }
}

void ConsoleHost::showBootloaderHint()
{
    m_progress.endLine();
    m_err << kBootloaderHint;
}

void ConsoleHost::showSearchAttempt(int attempt, int attempts)
{
    // The first request is answered at once by a drive that is there; the wait starts after it.
    if (attempt < 2 || m_style.quiet) {
        return;
    }
    m_progress.endLine();
    m_err << "Bootloader-Suche: Versuch " << attempt << " von " << attempts << '\n' << std::flush;
}

void ConsoleHost::showMessage(const std::string& text)
{
    if (m_style.quiet) {
        return;
    }
    m_progress.endLine();
    m_err << text << '\n';
}

std::optional<ExitCode> ConsoleHost::failure() const
{
    if (!m_firstFailure) {
        return std::nullopt;
    }
    return exitCodeForFailure(m_firstFailure->kind);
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
    if (m_answers.confirm) {
        m_err << text << '\n';
        if (m_answers.confirm()) {
            return true;
        }
        m_err << "Abbrechen\n";
        m_declined = true;
        return false;
    }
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

} // namespace zelvano::cli
