#pragma once

#include "UpdateRun.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace zelvano::bench {

// The goals of a whole update: its wall time within this factor of its floor (with an adapter
// latency of at most kLatencyOfTheGoal), and the tool's CPU time under this share of one core.
inline constexpr double kFloorRatioGoal = 1.15;
inline constexpr std::chrono::milliseconds kLatencyOfTheGoal{1};
inline constexpr double kCpuPercentGoal = 5.0;
// Through ser2net on loopback, within this factor of the same update on the simulator's terminal;
// behind a relay with kOneWayOfTheGoal each way, within kDelayedRatioGoal of the floor plus one round
// trip per turnaround.
inline constexpr double kServerRatioGoal = 1.05;
inline constexpr double kDelayedRatioGoal = 1.10;
inline constexpr std::chrono::milliseconds kOneWayOfTheGoal{5};

// One network round trip for every turnaround of the line: what a delayed network adds at least.
[[nodiscard]] double roundTripSeconds(const UpdateRun& run);

// Every run as a table: the floor's terms, the wall time against them, the CPU shares.
void printUpdateReport(const std::vector<UpdateRun>& runs, std::FILE* out);

} // namespace zelvano::bench
