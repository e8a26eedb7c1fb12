#include "ProgressOutput.h"

#include <algorithm>

namespace zelvano::cli {

namespace {
constexpr int kComplete = 100;
} // namespace

void ProgressOutput::show(bool visible)
{
    if (!visible) {
        endLine();
    }
    m_visible = visible;
    m_percent = -1;
    m_lastPlain = -1;
}

void ProgressOutput::set(int percent)
{
    const int clamped = std::clamp(percent, 0, kComplete);
    if (!m_visible || clamped == m_percent) {
        return;
    }
    m_percent = clamped;
    draw();
}

void ProgressOutput::phase(const std::string& status)
{
    if (m_visible && m_percent >= 0 && m_percent < kComplete) {
        set(kComplete);
    }
    endLine();
    m_status = status;
    m_percent = -1;
    m_lastPlain = -1;
}

void ProgressOutput::endLine()
{
    if (m_lineOpen) {
        m_err << '\n';
        m_lineOpen = false;
    }
}

void ProgressOutput::draw()
{
    if (!m_onTerminal) {
        const int step = m_percent / kPlainStep * kPlainStep;
        if (step == m_lastPlain) {
            return;
        }
        m_lastPlain = step;
        m_err << "  " << step << " % " << m_status << '\n' << std::flush;
        return;
    }
    const int filled = m_percent * kBarWidth / kComplete;
    m_err << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
          << std::string(static_cast<std::size_t>(kBarWidth - filled), '.') << "] " << m_percent << " % "
          << m_status << std::flush;
    m_lineOpen = true;
}

} // namespace zelvano::cli
