#include "Programs.h"

#include "bench/multi/CliProcess.h"

#include <fstream>
#include <sstream>

namespace zelvano::bench {

std::optional<long> openatCalls(const std::vector<std::string>& cliArguments, const std::string& scratch)
{
    const std::string counts = scratch + "/strace.txt";
    std::vector<std::string> arguments{"-f", "-c", "-e", "trace=openat", "-o", counts, ZELVANO_CLI_PATH};
    arguments.insert(arguments.end(), cliArguments.begin(), cliArguments.end());
    if (runProcess("strace", arguments, scratch + "/strace-run.txt").exitCode != 0) {
        return std::nullopt;
    }
    // "100.00    0.000603          10        59        16 openat": the calls stand before the errors.
    std::ifstream in(counts);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;) {
            words.push_back(word);
        }
        if (words.size() >= 5 && words.back() == "openat") {
            return std::stol(words[3]);
        }
    }
    return std::nullopt;
}

} // namespace zelvano::bench
