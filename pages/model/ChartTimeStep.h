#pragma once

#include <cstdint>

namespace zelvano {

// Keeps the chart's time axis true whatever the poll rate: the trace stores one sample for every
// 100 ms of poll time, so its 100 samples always span 10 s. Polls that come faster are shown in the
// fields but not stored; a poll that comes late stands for every step it covers, so a slow poll
// does not squeeze the axis. After a gap longer than one tick of the axis (the drive was
// disconnected, the chart frozen) the chart goes on from the next poll without drawing the gap.
class ChartTimeStep {
public:
    static constexpr std::int64_t kStepMs = 100;
    static constexpr int kLongestHeldSteps = 10;

    // How many samples the poll at nowMs (a steady clock's milliseconds) stands for: 0 while less
    // than a step has passed since the last stored sample, else the whole steps passed; 1 for the
    // first poll and after a long gap.
    [[nodiscard]] int samplesFor(std::int64_t nowMs);
    // The next poll starts the axis afresh.
    void restart() { m_started = false; }

private:
    bool m_started = false;
    std::int64_t m_lastStepMs = 0; // where the last stored sample lies on the axis
};

} // namespace zelvano
