#pragma once

#include <chrono>

namespace zelvano::sim {

// The simulator runs on the steady clock: its motions and line pacing are real time.
using SimClock = std::chrono::steady_clock;
using SimTime = SimClock::time_point;

} // namespace zelvano::sim
