#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zelvano::bench {

struct ProgramRun {
    int exitCode = -1;
    double wallSeconds = 0;
};

// Runs the program with the arguments to its end, from the spawn to its exit, standard input from
// /dev/null, standard output and error to logFile.
[[nodiscard]] ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                                    const std::string& logFile);

// The openat calls of a zelvano-cli run (its threads too) as strace counts them; none when strace
// is not installed.
[[nodiscard]] std::optional<long> openatCalls(const std::vector<std::string>& cliArguments,
                                              const std::string& scratch);

} // namespace zelvano::bench
