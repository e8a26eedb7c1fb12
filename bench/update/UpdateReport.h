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

// Every run as a table: the floor's terms, the wall time against them, the CPU shares.
void printUpdateReport(const std::vector<UpdateRun>& runs, std::FILE* out);

} // namespace zelvano::bench
