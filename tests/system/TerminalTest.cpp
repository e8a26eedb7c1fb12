/*
 * Checks what zelvano-cli says and does at a terminal, in a pipe and when nobody can answer it.
 * The fixture gives each test its own running simulator and scratch folder, and withPort puts the
 * simulated port in front of the command's arguments. The tests then judge the process by its exit
 * code and its output; the one about the question also looks at the requests the drive received,
 * which is why it clears them before each run.
 */
#include "link/DriveCommands.h"
#include "sim/DriveSimulator.h"
#include "support/ScratchFolder.h"
#include "system/support/CliProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

namespace zelvano::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string kCliProgram = ZELVANO_CLI_PROGRAM;
const std::filesystem::path kDemoFolder = ZELVANO_DEMO_FIRMWARE_DIR;
constexpr auto kRunBound = 25s;
constexpr const char* kQuestionPrompt = "Bestätigen? [j/N] ";

// Looks at all requests since the last clearRequests, and counts an action only if its payload is
// exactly the one reset byte.
bool sentMasterReset(const DriveSimulator& sim)
{
    // One local list, so that begin and end belong to the same object.
    const std::vector<SimulatedRequest> requests = sim.requests();
    return std::any_of(requests.begin(), requests.end(), [](const SimulatedRequest& r) {
        return r.command == command::Action && r.payload == std::vector<std::uint8_t>{action::MasterReset};
    });
}

// zelvano-cli as a process as a technician runs it at a terminal.
class Terminal : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sim.start()) << sim.lastError(); }
    void TearDown() override { sim.stop(); }

    std::vector<std::string> withPort(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), {"--port", sim.slavePath()});
        return arguments;
    }

    DriveSimulator sim;
    ScratchFolder scratchFolder;
    std::filesystem::path scratch = scratchFolder.path();
};

TEST_F(Terminal, AQuestionWithoutYesIsAskedAndOnlyYesGoesOn)
{
    struct Answer {
        const char* typed;
        int exitCode;
        bool reset;
    };
    // An empty line counts as no, as the capital N in the prompt announces; a refusal ends with
    // exit code 11.
    for (const Answer& answer : {Answer{"j\n", 0, true}, Answer{"n\n", 11, false}, Answer{"\n", 11, false}}) {
        SCOPED_TRACE(answer.typed);
        sim.clearRequests();
        CliProcess cli(kCliProgram, withPort({"action", "master-reset"}), scratch, InputKind::Terminal);
        // The answer is typed only once the question stands on the terminal.
        ASSERT_TRUE(cli.waitForError(kQuestionPrompt, 10s)) << cli.err();
        (void)cli.typeOnTerminal(answer.typed);
        const std::optional<ProcessEnd> end = cli.waitForEnd(kRunBound);
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->exitCode, std::optional<int>(answer.exitCode)) << cli.err();
        EXPECT_EQ(sentMasterReset(sim), answer.reset);
        EXPECT_THAT(cli.err(), Not(HasSubstr("bestätigen mit --yes")));
    }
    // Without a terminal nobody can answer: refused as before, nothing sent.
    sim.clearRequests();
    CliProcess script(kCliProgram, withPort({"action", "master-reset"}), scratch);
    const std::optional<ProcessEnd> end = script.waitForEnd(kRunBound);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->exitCode, std::optional<int>(11));
    EXPECT_THAT(script.err(), HasSubstr("Abbrechen (bestätigen mit --yes)"));
    EXPECT_FALSE(sentMasterReset(sim));
}

// Standard error on the terminal too, with the TERM given: what the terminal was sent.
std::string updateSeenOnTheTerminal(const std::vector<std::string>& update, const std::string& term,
                                    const std::filesystem::path& scratch, std::optional<int>& exitCode)
{
    // sh -c takes the first argument after its script as $0 and the rest as $@, so the program and
    // its arguments need no quoting. The redirection sends standard error to the terminal that
    // standard input is, and exec leaves no shell in between.
    std::vector<std::string> arguments{"TERM=" + term, "/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&0",
                                       kCliProgram};
    arguments.insert(arguments.end(), update.begin(), update.end());
    CliProcess cli("/usr/bin/env", arguments, scratch, InputKind::Terminal);
    std::string shown;
    std::optional<ProcessEnd> end;
    // Typing an empty text only fetches what the terminal was sent; this alternates with waits of
    // 50 ms until the process ends or the time is up.
    for (auto until = std::chrono::steady_clock::now() + kRunBound;
         !end && std::chrono::steady_clock::now() < until;) {
        shown += cli.typeOnTerminal("");
        end = cli.waitForEnd(50ms);
    }
    // Fetches what was written between the last fetch and the end.
    shown += cli.typeOnTerminal("");
    // Stays empty if the run did not end in time, so the caller's comparison with 0 fails.
    exitCode = end ? end->exitCode : std::nullopt;
    return shown;
}

TEST_F(Terminal, ADumbTerminalGetsNoCursorCodes)
{
    const std::filesystem::path password = scratch / "password.txt";
    std::ofstream(password) << "vexlo\n";
    const std::vector<std::string> update =
        withPort({"firmware", "update", (kDemoFolder / "demo.bin").string(), "--password-file",
                  password.string(), "--yes", "--dump-dir", (scratch / "dumps").string()});
    std::optional<int> exitCode;
    const std::string dumb = updateSeenOnTheTerminal(update, "dumb", scratch, exitCode);
    EXPECT_EQ(exitCode, std::optional<int>(0)) << dumb;
    // The terminal turns each line feed into \r\n, so this is a progress step on a line of its
    // own.
    EXPECT_THAT(dumb, HasSubstr("\r\n  50 % Bootloader: Write Flash\r\n"));
    EXPECT_EQ(dumb.find('\x1b'), std::string::npos) << dumb;
    // A carriage return followed by the bar's opening bracket is the redrawing in place.
    EXPECT_EQ(dumb.find("\r["), std::string::npos) << dumb;

    // The counter-check: the same update with only TERM changed, so the bar's absence above is due
    // to the dumb terminal.
    const std::string capable = updateSeenOnTheTerminal(update, "xterm", scratch, exitCode);
    EXPECT_EQ(exitCode, std::optional<int>(0));
    EXPECT_NE(capable.find("\r["), std::string::npos)
        << "a terminal that can redraw gets the bar drawn in place";
}

TEST_F(Terminal, AReaderThatClosesThePipeEndsMonitorQuietly)
{
    // With pipefail the pipeline's status is 0 only if monitor ends with 0 as well; a death by
    // SIGPIPE would show as 141.
    CliProcess cli("/bin/bash",
                   {"-c", "set -o pipefail; \"$0\" \"$@\" | head -n 3", kCliProgram, "--port",
                    sim.slavePath(), "monitor", "--seconds", "20"},
                   scratch);
    // Half of the 20 s monitor was asked to run, so an end within this time comes from the closed
    // pipe.
    const std::optional<ProcessEnd> end = cli.waitForEnd(10s);
    ASSERT_TRUE(end.has_value()) << "monitor went on after its reader left";
    EXPECT_EQ(end->exitCode, std::optional<int>(0)) << cli.err();
    EXPECT_THAT(cli.err(), Not(HasSubstr("Standardausgabe"))) << cli.err();
    const std::string out = cli.out();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << out;
}

TEST_F(Terminal, MonitorSaysEachPollOnceAndTheSlowValuesOnlyWhenTheyChange)
{
    CliProcess cli(kCliProgram, withPort({"monitor", "--seconds", "2"}), scratch);
    const std::optional<ProcessEnd> end = cli.waitForEnd(kRunBound);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->exitCode, std::optional<int>(0)) << cli.err();
    std::istringstream out(cli.out());
    std::vector<std::string> slow;
    std::vector<double> pollTimes;
    for (std::string line; std::getline(out, line);) {
        if (line.find(" cycles=") != std::string::npos) {
            slow.push_back(line);
        }
        if (line.find(" position=") != std::string::npos) {
            // The text before the first blank is the time of the poll.
            pollTimes.push_back(std::stod(line.substr(0, line.find(' '))));
        }
    }
    // A locked drive asks for its slow values every poll; they never change here.
    EXPECT_EQ(slow.size(), 1u) << cli.out();
    // Keeps the next check from passing on a handful of lines.
    ASSERT_GE(pollTimes.size(), 10u) << cli.out();
    // Finds the first time that is not later than the one before it: 0.2, 0.4, 0.4 would stop at
    // the pair of 0.4. Reaching the end means the times strictly rise.
    EXPECT_TRUE(std::adjacent_find(pollTimes.begin(), pollTimes.end(), std::greater_equal<>()) ==
                pollTimes.end())
        << "a poll line came twice:\n"
        << cli.out();

    sim.setParameter(parameter::CycleCounter, 1234);
    CliProcess changing(kCliProgram, withPort({"monitor", "--seconds", "2"}), scratch);
    // The value may change only after polling has begun, otherwise 1235 could be the first value
    // read and not a change.
    ASSERT_TRUE(eventually([&] { return changing.out().find(" position=") != std::string::npos; }, 10s));
    sim.setParameter(parameter::CycleCounter, 1235);
    ASSERT_TRUE(changing.waitForEnd(kRunBound).has_value());
    // The blanks on both sides make the whole number match, not a part of a longer one.
    EXPECT_THAT(changing.out(), HasSubstr(" cycles=1235 ")) << "a changed value is said";
}

} // namespace
} // namespace zelvano::test
