#include "ChartTimeStep.h"

namespace zelvano {

int ChartTimeStep::samplesFor(std::int64_t nowMs)
{
    const std::int64_t steps = m_started ? (nowMs - m_lastStepMs) / kStepMs : 0;
    if (!m_started || steps > kLongestHeldSteps || steps < 0) {
        m_started = true;
        m_lastStepMs = nowMs;
        return 1;
    }
    // The axis advances by whole steps, so polls that are a little late or early keep their rhythm.
    m_lastStepMs += steps * kStepMs;
    return static_cast<int>(steps);
}

} // namespace zelvano
