// The lock files other programs leave in the system's lock folder, as zelvano-cli meets them: a
// lock of a living process is honoured in every form it is written, and only a dead one's is taken
// over. Needs a lock folder this user may write (root, or a member of its group).
#include "link/qt/DeviceLock.h"
#include "sim/DriveSimulator.h"
#include "support/ScratchFolder.h"
#include "system/support/CliProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zelvano::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

const std::filesystem::path kCliProgram = ZELVANO_CLI_PROGRAM;
const std::filesystem::path kLockFolder = "/run/lock";
constexpr int kPortExit = 3;
// Long past the minute after which a lock that names no owner is taken over.
constexpr int kAgeSeconds = 3600;

std::string tenColumns(pid_t pid)
{
    char text[16];
    std::snprintf(text, sizeof text, "%10ld", static_cast<long>(pid));
    return text;
}

// A process id that surely names no process: a child that has been waited for.
pid_t goneProcess()
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(LockFileProcess, ALockOfALivingProgramIsHonouredInEveryForm)
{
    if (::access(kLockFolder.c_str(), W_OK) != 0) {
        GTEST_SKIP() << kLockFolder << " cannot be written by this user";
    }
    DriveSimulator sim;
    ASSERT_TRUE(sim.start()) << sim.lastError();
    const std::string device = std::filesystem::canonical(sim.slavePath()).string();
    const std::filesystem::path lockFile = kLockFolder / DeviceLock::lockFileName(device);
    const pid_t alive = ::getpid();
    const pid_t gone = goneProcess();
    struct Case {
        const char* what;
        std::string text;
        bool held;
    };
    const Case cases[] = {
        {"ten columns, name and user, living", tenColumns(alive) + " minicom tech\n", true},
        {"ten columns, living", tenColumns(alive) + "\n", true},
        {"id, program and host on lines, living", std::to_string(alive) + "\nminicom\nhost\n", true},
        {"ten columns, name and user, gone", tenColumns(gone) + " minicom tech\n", false},
    };
    ScratchFolder scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(lockFile, std::ios::binary) << c.text;
        const timeval old[2] = {{::time(nullptr) - kAgeSeconds, 0}, {::time(nullptr) - kAgeSeconds, 0}};
        ::utimes(lockFile.c_str(), old);
        CliProcess cli(kCliProgram, {"--port", sim.slavePath(), "identify"}, scratch.path());
        const std::optional<ProcessEnd> end = cli.waitForEnd(20s);
        ASSERT_TRUE(end.has_value());
        if (c.held) {
            EXPECT_EQ(end->exitCode, std::optional<int>(kPortExit)) << cli.err();
            EXPECT_THAT(cli.err(), HasSubstr("belegt (Prozess " + std::to_string(alive)));
            std::string text;
            std::getline(std::ifstream(lockFile), text);
            EXPECT_EQ(text + "\n", c.text.substr(0, text.size() + 1));
        } else {
            EXPECT_EQ(end->exitCode, std::optional<int>(0)) << cli.err();
            EXPECT_THAT(cli.out(), HasSubstr("V21"));
        }
        std::filesystem::remove(lockFile);
    }
    sim.stop();
}

} // namespace
} // namespace zelvano::test
