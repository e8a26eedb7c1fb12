#include "ConsoleHost.h"

#include <algorithm>
#include <utility>

namespace zelvano::cli {

ConsoleHost::ConsoleHost(std::ostream& err, HostAnswers answers) : m_err(err), m_answers(std::move(answers))
{
}

void ConsoleHost::showMessage(const std::string& text, const std::string& detail)
{
    endBarLine();
    m_err << text;
    if (!detail.empty()) {
        m_err << " (" << detail << ')';
    }
    m_err << '\n';
    m_shown.push_back(text);
    if (!m_failure) {
        m_failure = exitCodeForMessage(text);
    }
}

bool ConsoleHost::askOkCancel(const std::string& text)
{
    if (m_answers.askedBefore) {
        m_declined = !m_answers.assumeYes;
        return m_answers.assumeYes;
    }
    endBarLine();
    m_err << text << '\n';
    if (m_answers.assumeYes) {
        m_err << "OK (--yes)\n";
        return true;
    }
    m_err << "Cancel (confirm with --yes)\n";
    m_declined = true;
    return false;
}

void ConsoleHost::setStatusText(const std::string& text)
{
    if (text == m_status) {
        return;
    }
    m_status = text;
    if (m_answers.progress) {
        m_answers.progress(text, std::nullopt);
        return;
    }
    endBarLine();
    m_err << "Status: " << text << '\n';
}

void ConsoleHost::showProgress(bool visible)
{
    if (!visible) {
        endBarLine();
    }
    m_progressVisible = visible;
    m_percent = -1;
    if (m_answers.progress && !visible) {
        m_answers.progress(m_status, std::nullopt);
    }
}

void ConsoleHost::setProgress(int percent)
{
    const int clamped = std::clamp(percent, 0, 100);
    if (!m_progressVisible || clamped == m_percent) {
        return;
    }
    m_percent = clamped;
    if (m_answers.progress) {
        m_answers.progress(m_status, clamped);
        return;
    }
    const int filled = clamped * kBarWidth / 100;
    m_err << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
          << std::string(static_cast<std::size_t>(kBarWidth - filled), '.') << "] " << clamped << " % "
          << m_status << std::flush;
    m_barOpen = true;
}

std::optional<std::string> ConsoleHost::chooseFirmwareFile(const std::string&)
{
    return m_answers.firmwareFile;
}

std::optional<std::u16string> ConsoleHost::askPassword()
{
    endBarLine();
    std::optional<std::u16string> password = m_answers.password ? m_answers.password() : std::nullopt;
    m_passwordMissing = !password.has_value();
    return password;
}

bool ConsoleHost::shown(const std::string& text) const
{
    return std::find(m_shown.begin(), m_shown.end(), text) != m_shown.end();
}

void ConsoleHost::endBarLine()
{
    if (m_barOpen) {
        m_err << '\n';
        m_barOpen = false;
    }
}

} // namespace zelvano::cli
