#pragma once

#include "UpdateRun.h"

#include <vector>

namespace zelvano::bench {

// The whole updates the benchmarks ran so far, for the report after them.
[[nodiscard]] const std::vector<UpdateRun>& finishedUpdateRuns();

} // namespace zelvano::bench
