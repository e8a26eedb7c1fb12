#pragma once

#include "sim/DriveSimulator.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace zelvano::sim {

// What the drive does about one request: the bytes it sends (ready for the line), how long it is busy
// before it sends them, and whether it changes to its other program afterwards.
struct Response {
    std::vector<std::uint8_t> bytes;
    std::chrono::microseconds busy{0};
    std::optional<DriveMode> switchTo;
};

} // namespace zelvano::sim
