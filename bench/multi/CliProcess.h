#pragma once

#include <string>
#include <vector>

namespace zelvano::bench {

// What one program's process cost, from its own resource usage.
struct ProcessCost {
    int exitCode = -1;
    double wallSeconds = 0;
    double cpuSeconds = 0;
    // Peak resident memory.
    long maxResidentKiB = 0;
};

// Runs the program (a path, or a name looked up in PATH) with the arguments to its end, from the spawn
// to its exit, standard input from /dev/null, standard output and error to logFile.
[[nodiscard]] ProcessCost runProcess(const std::string& program, const std::vector<std::string>& arguments,
                                     const std::string& logFile);

} // namespace zelvano::bench
