/*
 * Starts the programs as real processes and checks the conventions they keep on the command line:
 * version and help output, exit codes, the wording of usage errors and the width of the help. Most
 * runs go through one fixture helper that waits for the end and returns the exit code, while the
 * process stays in the fixture for its output to be read. Each run replaces the process before it,
 * so output must be read before the next run starts. Tests that need another output target or want
 * to see a killing signal create the process themselves.
 */
#include "CliProcess.h"
#include "SimulatorProcess.h"
#include "support/ScratchFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <span>
#include <sstream>

namespace zelvano::test {
namespace {

using namespace std::chrono_literals;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// The name is compared with the start of the --version output, so it must be spelt as the program
// prints it; the path is what gets started.
struct Program {
    const char* name;
    const char* path;
};

// Tests pick entries by position: [0] is the command-line tool, [2] the simulator, and first(4)
// leaves out just the screenshot tool. Check those uses when adding or moving an entry.
constexpr Program kPrograms[] = {
    {"zelvano-cli", ZELVANO_CLI_PROGRAM},
    {"zelvano-mkfw", ZELVANO_MKFW_PROGRAM},
    {"zelvano-drive-sim", ZELVANO_SIM_PROGRAM},
    {"Zelvano", ZELVANO_WINDOW_PROGRAM},
    {"zelvano-screenshots", ZELVANO_SCREENSHOTS_PROGRAM},
};

class Conventions : public ::testing::Test {
protected:
    // An empty result means either that the program did not end within 30 seconds or that it ended
    // without an exit code. Comparing with std::optional<int>(0) fails in both cases, so callers
    // need no check of their own.
    std::optional<int> runToEnd(const Program& program, const std::vector<std::string>& arguments)
    {
        process = std::make_unique<CliProcess>(program.path, arguments, scratch);
        const std::optional<ProcessEnd> end = process->waitForEnd(30s);
        return end ? end->exitCode : std::nullopt;
    }

    // The order of these members matters: scratch is initialised from scratchFolder, and process,
    // declared last, is destroyed first, while the folder object still exists.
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
        // Leaving out the first letter accepts both "Usage: " and "usage: ".
        EXPECT_THAT(process->out(), HasSubstr("sage: "));
    }
    EXPECT_FALSE(std::filesystem::exists("--help")) << "the screenshot tool made a folder of its option";
}

TEST_F(Conventions, HelpAndVersionThatCannotBeWrittenEndWithTheFileCode)
{
    for (const Program& program : std::span(kPrograms).first(4)) {
        for (const char* option : {"--help", "--version"}) {
            SCOPED_TRACE(std::string(program.name) + " " + option);
            // Writing to /dev/full fails with ENOSPC, whose text is the message looked for below.
            // runToEnd offers no way to redirect the output, so the process is made here.
            process = std::make_unique<CliProcess>(program.path, std::vector<std::string>{option}, scratch,
                                                   InputKind::Nothing, std::string(), "/dev/full");
            const std::optional<ProcessEnd> end = process->waitForEnd(30s);
            ASSERT_TRUE(end.has_value());
            EXPECT_EQ(end->exitCode, std::optional<int>(6)) << process->err();
            EXPECT_THAT(process->err(), HasSubstr("No space left on device"));
        }
    }
}

TEST_F(Conventions, EveryHelpFitsATerminalOfEightyColumns)
{
    std::vector<std::pair<const Program*, std::vector<std::string>>> runs;
    for (const Program& program : std::span(kPrograms).first(4)) {
        runs.push_back({&program, {"--help"}});
    }
    for (const char* topic : {"ports", "identify", "config", "action", "monitor", "firmware"}) {
        runs.push_back({&kPrograms[0], {"help", topic}});
    }
    for (const auto& [program, arguments] : runs) {
        SCOPED_TRACE(std::string(program->name) + " " + arguments.back());
        ASSERT_EQ(runToEnd(*program, arguments), std::optional<int>(0)) << process->err();
        std::istringstream text(process->out());
        for (std::string line; std::getline(text, line);) {
            // size() counts bytes, not columns: a letter that takes two bytes in UTF-8 counts
            // twice, so the limit is stricter for lines with such letters.
            EXPECT_LE(line.size(), 80u) << line;
        }
    }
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
    // An unknown sub-command is reported together with its group, so the message says "config
    // delete" and not just "delete".
    EXPECT_EQ(runToEnd(cli, {"config", "delete"}), std::optional<int>(2));
    EXPECT_THAT(process->err(), HasSubstr("unknown command: config delete"));
}

TEST_F(Conventions, AGroupShowsTheHelpOfItsCommands)
{
    const Program& cli = kPrograms[0];
    struct Case {
        const char* group;
        const char* first;
        const char* second;
    };
    for (const Case& c : {Case{"config", "config get [--json]", "config set KEY=VALUE..."},
                          Case{"firmware", "firmware check FILE", "firmware update FILE"}}) {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(runToEnd(cli, {"help", c.group}), std::optional<int>(0)) << process->err();
        EXPECT_THAT(process->out(), HasSubstr(c.first));
        EXPECT_THAT(process->out(), HasSubstr(c.second));
        EXPECT_EQ(runToEnd(cli, {c.group, "--help"}), std::optional<int>(0)) << process->err();
        EXPECT_THAT(process->out(), HasSubstr(c.second));
        // Bare, the group is a usage error: what is missing, the usage lines, where the help is.
        EXPECT_EQ(runToEnd(cli, {c.group}), std::optional<int>(2));
        EXPECT_EQ(process->out(), "");
        EXPECT_THAT(process->err(),
                    StartsWith("zelvano-cli: " + std::string(c.group) + " needs a sub-command\n"));
        EXPECT_THAT(process->err(), HasSubstr(c.second));
        EXPECT_THAT(process->err(), EndsWith("see zelvano-cli help " + std::string(c.group) + "\n"));
    }
}

TEST_F(Conventions, AUsageErrorIsTheErrorTheUsageLineAndWhereTheHelpIs)
{
    const Program& cli = kPrograms[0];
    // error must be the whole first line after the program name and reference the whole end of the
    // text, while usage may stand anywhere in it.
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
        const char* usage;
        const char* reference;
    };
    // An error within a known command refers to the help of that command; one where no command was
    // recognised refers to the general --help. In "-qz" the q is accepted, so the message names
    // only -z.
    const Case cases[] = {
        {{"monitor", "--yes"},
         "monitor does not take --yes",
         "monitor [--csv FILE] [--seconds N]",
         "help monitor"},
        {{"ports", "--yes"}, "ports does not take --yes", "ports [--json]", "help ports"},
        {{"config", "get", "--password-file", "p"},
         "config get does not take --password-file",
         "config get [--json]",
         "help config get"},
        {{"monitor", "--seconds", "1", "--seconds", "2"},
         "--seconds given twice",
         "monitor [--csv FILE]",
         "help monitor"},
        {{"-qz", "identify"}, "unknown option: -z", "COMMAND [OPTIONS]", "--help"},
        {{"fly"}, "unknown command: fly", "COMMAND [OPTIONS]", "--help"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(runToEnd(cli, c.arguments), std::optional<int>(2));
        const std::string err = process->err();
        EXPECT_THAT(err, StartsWith("zelvano-cli: " + std::string(c.error) + "\nusage: zelvano-cli "));
        EXPECT_THAT(err, HasSubstr(c.usage));
        EXPECT_THAT(err, EndsWith("see zelvano-cli " + std::string(c.reference) + "\n"));
        // Three newlines mean one line each for the error, the usage and the reference, so the
        // usage line of these commands must not be wrapped.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;
    }
}

// The window started as a script or a service would start it, with the environment given.
std::vector<std::string> windowWith(const std::vector<std::string>& environment,
                                    const std::vector<std::string>& arguments)
{
    // env reads its -u options first, then NAME=VALUE words, then the program, so the order of the
    // inserts matters. Removing the three variables keeps the display or platform of the test run
    // from reaching the window; a case such as DISPLAY=:987 then sets its own value.
    std::vector<std::string> words{"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM"};
    words.insert(words.end(), environment.begin(), environment.end());
    words.push_back(ZELVANO_WINDOW_PROGRAM);
    words.insert(words.end(), arguments.begin(), arguments.end());
    return words;
}

TEST_F(Conventions, TheWindowWithoutADisplaySaysSoAndHowToGetOne)
{
    // env replaces itself with the window program, so the exit code or signal seen here is the
    // window's own.
    const Program env{"env", "/usr/bin/env"};
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        const char* said;
    };
    const Case cases[] = {
        {"no display named", {}, "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
        {"a display that is not there", {"DISPLAY=:987"}, "the display :987 cannot be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        process = std::make_unique<CliProcess>(env.path, windowWith(c.environment, {}), scratch);
        const std::optional<ProcessEnd> end = process->waitForEnd(30s);
        ASSERT_TRUE(end.has_value());
        // Without a usable platform plugin, Qt prints advice about reinstalling the application
        // and aborts. The window has to notice the missing display before that, so neither the
        // signal nor that advice may show up.
        EXPECT_EQ(end->killedBy, std::nullopt) << "no abort";
        EXPECT_EQ(end->exitCode, std::optional<int>(1)) << process->err();
        EXPECT_THAT(process->err(), HasSubstr(c.said));
        EXPECT_THAT(process->err(), HasSubstr("xvfb-run -a Zelvano"));
        EXPECT_THAT(process->err(), Not(HasSubstr("Reinstalling")));
        // Asking for the version must work in the same environment, since it needs no display.
        EXPECT_EQ(runToEnd(env, windowWith(c.environment, {"--version"})), std::optional<int>(0));
        EXPECT_THAT(process->out(), StartsWith("Zelvano 1.0.0.0 (Qt 6."));
    }
}

TEST_F(Conventions, TheWindowsUsageNamesTheProgramAsItWasStarted)
{
    const std::filesystem::path installed = scratch / "zelvano";
    std::filesystem::create_symlink(ZELVANO_WINDOW_PROGRAM, installed);
    // The Program keeps a bare pointer into installed, so installed must outlive it and stay
    // unchanged. Started through the link, the window sees the link's path as its program name and
    // shows just the last part, "zelvano".
    const Program window{"zelvano", installed.c_str()};
    EXPECT_EQ(runToEnd(window, {"--help"}), std::optional<int>(0));
    EXPECT_THAT(process->out(), StartsWith("usage: zelvano [--port DEVICE]..."));
}

TEST_F(Conventions, TheSimulatorsVersionIsAFlagAndItsIdentifyTextAnOptionOfItsOwn)
{
    const Program& sim = kPrograms[2];
    // --version takes no value here: --wire after it is read as an option of its own, and V30
    // after it is an unknown option that ends with code 2.
    EXPECT_EQ(runToEnd(sim, {"--version", "--wire"}), std::optional<int>(0)) << process->err();
    EXPECT_THAT(process->out(), StartsWith("zelvano-drive-sim 1.0.0.0"));
    EXPECT_EQ(runToEnd(sim, {"--version", "V30"}), std::optional<int>(2));
    EXPECT_THAT(process->err(), HasSubstr("unknown option V30"));
    EXPECT_EQ(runToEnd(sim, {"--identify-text"}), std::optional<int>(2));
    EXPECT_THAT(process->err(), HasSubstr("--identify-text needs TEXT"));

    // This simulator runs alongside the tool in an object of its own, because runToEnd replaces
    // process. The text given here must come back unchanged from identify.
    SimulatorProcess drive(scratch, {"--identify-text", "V30"});
    ASSERT_FALSE(drive.device().empty());
    EXPECT_EQ(runToEnd(kPrograms[0], {"--port", drive.device(), "identify"}), std::optional<int>(0))
        << process->err();
    EXPECT_EQ(process->out(), "V30\n");
    drive.process().signal(SIGTERM);
    EXPECT_TRUE(drive.process().waitForEnd(10s).has_value());
}

} // namespace
} // namespace zelvano::test
