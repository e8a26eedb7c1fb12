#include "sim/DriveSimulator.h"
#include "support/ScratchFolder.h"
#include "system/support/CliProcess.h"
#include "system/support/SimulatorProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sstream>
#include <thread>

namespace zelvano::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string kCliProgram = ZELVANO_CLI_PROGRAM;

std::vector<double> rowTimes(const std::string& out)
{
    std::vector<double> times;
    std::istringstream text(out);
    for (std::string line; std::getline(text, line);) {
        times.push_back(std::stod(line.substr(0, line.find(' '))));
    }
    return times;
}

// zelvano-cli as a process against the simulated drive, for the conventions that only a whole
// process shows: its signals, its command line and what reaches standard error.
class CliConventions : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sim.start()) << sim.lastError(); }
    void TearDown() override { sim.stop(); }

    std::unique_ptr<CliProcess> start(std::vector<std::string> arguments,
                                      const std::string& program = kCliProgram)
    {
        arguments.insert(arguments.begin(), {"--port", sim.slavePath()});
        if (program != kCliProgram) {
            arguments.insert(arguments.begin(), kCliProgram);
        }
        return std::make_unique<CliProcess>(program, arguments, scratch);
    }

    bool polling(const CliProcess& cli) const
    {
        return eventually([&] { return cli.out().find(" position=") != std::string::npos; }, 10s);
    }

    DriveSimulator sim;
    ScratchFolder scratchFolder;
    std::filesystem::path scratch = scratchFolder.path();
};

TEST_F(CliConventions, IdentifyHonoursJsonAndLettersCombineBeforeADoubleDash)
{
    std::unique_ptr<CliProcess> cli = start({"identify", "--json"});
    std::optional<ProcessEnd> end = cli->waitForEnd(30s);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->exitCode, std::optional<int>(0)) << cli->err();
    EXPECT_EQ(cli->out(), "{\"softwareVersion\": \"V21\", \"failure\": null}\n");

    cli = start({"-qv", "--", "identify"});
    end = cli->waitForEnd(30s);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->exitCode, std::optional<int>(0)) << cli->err();
    EXPECT_EQ(cli->out(), "V21\n");
    EXPECT_THAT(cli->err(), HasSubstr(" > 3F"));
}

TEST_F(CliConventions, AHangUpThatTheParentIgnoresStaysIgnored)
{
    // nohup starts the tool with SIGHUP ignored: the monitor goes on through a hang-up.
    const std::unique_ptr<CliProcess> cli = start({"monitor"}, "/usr/bin/nohup");
    ASSERT_TRUE(polling(*cli)) << cli->err();
    cli->signal(SIGHUP);
    EXPECT_FALSE(cli->waitForEnd(500ms).has_value()) << "ended on an ignored SIGHUP";
    const std::size_t rows = rowTimes(cli->out()).size();
    EXPECT_TRUE(eventually([&] { return rowTimes(cli->out()).size() > rows + 2; }, 5s));
    cli->signal(SIGTERM);
    const std::optional<ProcessEnd> end = cli->waitForEnd(10s);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->exitCode, std::optional<int>(128 + SIGTERM)) << cli->err();
}

TEST_F(CliConventions, EachMonitorRowCarriesTheTimeItsDataArrived)
{
    // The drive rests in VERR_AUS, so every poll asks for the slow values from inside the fast
    // one; falling silent at one of three requests in a row meets such a slow request once.
    for (const std::uint64_t silentFrom : {20u, 21u, 22u}) {
        SCOPED_TRACE(silentFrom);
        sim.clearFaults();
        sim.silenceFromRequest(DriveMode::Application, sim.requestCount(DriveMode::Application) + silentFrom);
        const std::unique_ptr<CliProcess> cli = start({"monitor"});
        const std::optional<ProcessEnd> end = cli->waitForEnd(30s);
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->exitCode, std::optional<int>(4)) << cli->err();
        const std::vector<double> times = rowTimes(cli->out());
        ASSERT_GE(times.size(), 2u) << cli->out();
        // A row waits for no time-out: rows follow each other by a poll period or so.
        EXPECT_LT(times.back() - times[times.size() - 2], 1.0) << cli->out();
    }
}

TEST(CliVanishedDevice, ShowsTheToolsOwnMessageOnly)
{
    ScratchFolder scratchFolder;
    SimulatorProcess drive(scratchFolder.path(), {});
    ASSERT_FALSE(drive.device().empty());
    CliProcess cli(kCliProgram, {"--port", drive.device(), "monitor"}, scratchFolder.path());
    ASSERT_TRUE(eventually([&] { return cli.out().find(" position=") != std::string::npos; }, 10s))
        << cli.err();
    // The drive's end of the line goes with its process: the device node vanishes as an
    // unplugged adapter's does.
    drive.process().signal(SIGKILL);
    const std::optional<ProcessEnd> end = cli.waitForEnd(30s);
    ASSERT_TRUE(end.has_value());
    // A lost line, told apart from a silent drive: the box as for a time-out, the port's reason
    // under it, and no hint at a bootloader.
    EXPECT_EQ(end->exitCode, std::optional<int>(3)) << cli.err();
    EXPECT_THAT(cli.err(), HasSubstr("Timeout\n  Die Verbindung über " + drive.device() + " ist abgerissen"));
    EXPECT_THAT(cli.err(), Not(HasSubstr("Bootloader")));
    EXPECT_THAT(cli.err(), Not(HasSubstr("QIODevice")));
    EXPECT_THAT(cli.err(), Not(HasSubstr("QSerialPort")));
}

} // namespace
} // namespace zelvano::test
