#include "support/ScratchFolder.h"
#include "system/support/CliProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zelvano::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::StartsWith;

struct Program {
    const char* name;
    const char* path;
};

constexpr Program kPrograms[] = {
    {"zelvano-cli", ZELVANO_CLI_PROGRAM},
    {"zelvano-mkfw", ZELVANO_MKFW_PROGRAM},
    {"zelvano-drive-sim", ZELVANO_SIM_PROGRAM},
    {"Zelvano", ZELVANO_WINDOW_PROGRAM},
    {"zelvano-screenshots", ZELVANO_SCREENSHOTS_PROGRAM},
};

class Conventions : public ::testing::Test {
protected:
    std::optional<int> runToEnd(const Program& program, const std::vector<std::string>& arguments)
    {
        process = std::make_unique<CliProcess>(program.path, arguments, scratch);
        const std::optional<ProcessEnd> end = process->waitForEnd(30s);
        return end ? end->exitCode : std::nullopt;
    }

    ScratchFolder scratchFolder;
    std::filesystem::path scratch = scratchFolder.path();
    std::unique_ptr<CliProcess> process;
};

TEST_F(Conventions, EveryProgramTellsItsVersionAndItsUsageWithExitCodeZero)
{
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name);
        EXPECT_EQ(runToEnd(program, {"--version"}), std::optional<int>(0)) << process->err();
        EXPECT_THAT(process->out(), StartsWith(std::string(program.name) + " 1.0.0.0 (Qt 6."));
        EXPECT_EQ(runToEnd(program, {"--help"}), std::optional<int>(0)) << process->err();
        EXPECT_THAT(process->out(), HasSubstr("sage: "));
    }
    EXPECT_FALSE(std::filesystem::exists("--help")) << "the screenshot tool made a folder of its option";
}

TEST_F(Conventions, HelpNamesACommandOrTheUnknownOne)
{
    const Program& cli = kPrograms[0];
    EXPECT_EQ(runToEnd(cli, {"help"}), std::optional<int>(0));
    EXPECT_THAT(process->out(), HasSubstr("Exit codes:"));
    EXPECT_EQ(runToEnd(cli, {"help", "monitor"}), std::optional<int>(0));
    EXPECT_THAT(process->out(), HasSubstr("usage: zelvano-cli [--port DEVICE]... monitor"));
    EXPECT_EQ(runToEnd(cli, {"help", "fly"}), std::optional<int>(2));
    EXPECT_THAT(process->err(), HasSubstr("unknown command: fly"));
    EXPECT_EQ(runToEnd(cli, {"config", "delete"}), std::optional<int>(2));
    EXPECT_THAT(process->err(), HasSubstr("unknown command: config delete"));
}

} // namespace
} // namespace zelvano::test
