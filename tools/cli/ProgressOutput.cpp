/*
 * Filters a job's percentages and status texts, then has a view draw them; the console view here
 * writes to the error stream. Calls that would draw the same thing again stop in set, which
 * compares with the last percentage and, off a terminal, the last step. Both hold -1 while the
 * current phase has drawn nothing.
 */
#include "ProgressOutput.h"

#include <algorithm>

namespace zelvano::cli {

namespace {
constexpr int kComplete = 100;
} // namespace

void ProgressOutput::show(bool visible)
{
    const bool hidden = m_visible && !visible;
    m_visible = visible;
    // Forgotten so that a bar shown again is drawn at once, even at an unchanged percentage.
    m_percent = -1;
    m_lastPlain = -1;
    if (hidden) {
        m_view.barHidden(m_status);
    }
}

void ProgressOutput::set(int percent)
{
    const int clamped = std::clamp(percent, 0, kComplete);
    if (!m_visible || clamped == m_percent) {
        return;
    }
    m_percent = clamped;
    if (!m_inPlace) {
        // Integer division rounds down: 47 / 10 * 10 is 40, so 40 to 49 give one line.
        const int step = clamped / kPlainStep * kPlainStep;
        if (step == m_lastPlain) {
            return;
        }
        m_lastPlain = step;
        m_view.bar(m_status, step);
        return;
    }
    m_view.bar(m_status, clamped);
}

void ProgressOutput::phase(const std::string& status)
{
    // Runs before m_status changes, because set draws the full bar with the old text.
    if (m_visible && m_percent >= 0 && m_percent < kComplete) {
        set(kComplete);
    }
    m_view.endLine();
    m_status = status;
    m_percent = -1;
    m_lastPlain = -1;
    m_view.phase(status);
}

void ConsoleProgress::phase(const std::string& status)
{
    m_err << "Status: " << status << '\n';
}

void ConsoleProgress::bar(const std::string& status, int percent)
{
    if (!m_onTerminal) {
        m_err << "  " << percent << " % " << status << '\n' << std::flush;
        return;
    }
    // 47 % gives 47 * 40 / 100 = 18 marks and 22 dots.
    const int filled = percent * kBarWidth / kComplete;
    m_err << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
          << std::string(static_cast<std::size_t>(kBarWidth - filled), '.') << "] " << percent << " % "
          << status << std::flush;
    m_lineOpen = true;
}

void ConsoleProgress::endLine()
{
    if (m_lineOpen) {
        m_err << '\n';
        m_lineOpen = false;
    }
}

} // namespace zelvano::cli
