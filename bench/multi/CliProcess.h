#pragma once

#include <string>
#include <vector>

namespace zelvano::bench {

// What one zelvano-cli process cost, from its own resource usage.
struct ProcessCost {
    int exitCode = -1;
    double wallSeconds = 0;
    double cpuSeconds = 0;
    // Peak resident memory.
    long maxResidentKiB = 0;
};

// Runs zelvano-cli with the arguments to its end, its output to logFile.
[[nodiscard]] ProcessCost runCli(const std::vector<std::string>& arguments, const std::string& logFile);

} // namespace zelvano::bench
