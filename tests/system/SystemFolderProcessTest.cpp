// An installed program run as root, who may write the program's own folder: its dumps still go to
// the user's state folder, never beside the program in a system folder.
#include "sim/DriveSimulator.h"
#include "support/ScratchFolder.h"
#include "system/support/CliProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace zelvano::test {
namespace {

using namespace std::chrono_literals;

const std::filesystem::path kCliProgram = ZELVANO_CLI_PROGRAM;
const std::filesystem::path kDemoFile = std::filesystem::path(ZELVANO_DEMO_FIRMWARE_DIR) / "demo.bin";

// A program folder under /opt, removed again whatever the test's end.
struct OptFolder {
    // The process id keeps test runs at the same time out of each other's folder.
    std::filesystem::path root = "/opt/zelvano-test-" + std::to_string(::getpid());
    ~OptFolder() { std::filesystem::remove_all(root); }
};

TEST(SystemFolderProcess, RootsUpdateFromAnInstalledProgramWritesItsDumpsIntoTheUsersStateFolder)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root may place a program under /opt";
    }
    DriveSimulator sim;
    ASSERT_TRUE(sim.start()) << sim.lastError();
    ScratchFolder scratch;
    // Declared before the process, so it is destroyed after it and the folder goes last.
    const OptFolder opt;
    const std::filesystem::path bin = opt.root / "bin";
    std::filesystem::create_directories(bin);
    // The copy is the only file in bin, which the last loop relies on.
    std::filesystem::copy_file(kCliProgram, bin / "zelvano-cli");
    // With the XDG variables unset, the state folder is .local/state below HOME, the path the dump
    // lines are compared with.
    const std::filesystem::path home = scratch.path() / "home";
    std::filesystem::create_directories(home);
    std::filesystem::permissions(home, std::filesystem::perms::owner_all);
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_STATE_HOME");
    ::unsetenv("XDG_DATA_HOME");
    const std::filesystem::path password = scratch.path() / "pw.txt";
    std::ofstream(password) << "vexlo\n";

    // No --dump-dir is given, so the program has to choose the folder itself.
    CliProcess process(bin / "zelvano-cli",
                       {"--port", sim.slavePath(), "firmware", "update", kDemoFile.string(), "--yes",
                        "--password-file", password.string()},
                       scratch.path());
    const std::optional<ProcessEnd> end = process.waitForEnd(60s);
    // Both can be empty: end if the process outlived the 60 s, exitCode if it ended without one.
    ASSERT_TRUE(end && end->exitCode) << process.err();
    EXPECT_EQ(*end->exitCode, 0) << process.err();

    std::istringstream out(process.out());
    int dumps = 0;
    for (std::string line; std::getline(out, line);) {
        // Searching backwards from position 0 can match only at the start of the line; a dump in
        // another folder yields npos below instead of 0.
        if (line.rfind("dump: ", 0) == 0) {
            ++dumps;
            EXPECT_EQ(line.rfind("dump: " + (home / ".local" / "state" / "zelvano").string(), 0), 0u) << line;
        }
    }
    // Without this count the loop would also pass if no dump were reported at all.
    EXPECT_EQ(dumps, 2) << process.out();
    for (const auto& entry : std::filesystem::directory_iterator(bin)) {
        EXPECT_EQ(entry.path().filename(), "zelvano-cli") << "written beside the program: " << entry.path();
    }
    sim.stop();
}

} // namespace
} // namespace zelvano::test
