#include "sim/TerminalLock.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace zelvano::test {
namespace {

// The process id of a child that has already ended and been reaped: no process runs under it.
pid_t endedProcess()
{
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

// A program killed with SIGKILL leaves its lock behind; that must not keep the terminal's number
// from every later simulator, while a living program's lock must.
TEST(TerminalLock, OnlyALockOfARunningProgramHoldsTheTerminal)
{
    struct Case {
        const char* name;
        std::string content;
        bool held;
    };
    const Case cases[] = {
        {"this running program", std::to_string(getpid()) + "\nzelvano-cli\nhost\n", true},
        {"the init process, another user's", "1\ninit\nhost\n", true},
        {"a program that has ended", std::to_string(endedProcess()) + "\nzelvano-cli\nhost\n", false},
        {"a lock without a process id", "garbage\n", true},
        {"an empty lock", "", true},
    };
    ScratchFolder scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (scratch.path() / "LCK..pts_99").string();
        std::ofstream(path) << c.content;
        EXPECT_EQ(sim::lockFileHeld(path), c.held);
    }
    EXPECT_FALSE(sim::lockFileHeld((scratch.path() / "LCK..none").string()));
}

} // namespace
} // namespace zelvano::test
