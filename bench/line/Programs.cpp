#include "Programs.h"

#include <chrono>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zelvano::bench {

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& logFile)
{
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    ProgramRun run;
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const bool spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!spawned) {
        return run;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::optional<long> openatCalls(const std::vector<std::string>& cliArguments, const std::string& scratch)
{
    const std::string counts = scratch + "/strace.txt";
    std::vector<std::string> arguments{"-f", "-c", "-e", "trace=openat", "-o", counts, ZELVANO_CLI_PATH};
    arguments.insert(arguments.end(), cliArguments.begin(), cliArguments.end());
    if (runProgram("strace", arguments, scratch + "/strace-run.txt").exitCode != 0) {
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
