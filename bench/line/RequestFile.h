#pragma once

#include "sim/DriveSimulator.h"

#include <optional>
#include <string>
#include <vector>

namespace zelvano::bench {

// Requests as the drive received them, one a line: "A" for the application or "B" for the
// bootloader, then the command and the payload in hex ("A 47 1F 00").
[[nodiscard]] bool writeRequestFile(const std::string& path, const std::vector<SimulatedRequest>& requests);
[[nodiscard]] std::optional<std::vector<SimulatedRequest>> readRequestFile(const std::string& path);

} // namespace zelvano::bench
