/*
 * Runs the command line program as its own process against a simulated drive and checks how it
 * ends when its output has nowhere to go. The tests lose standard output, the record, the CSV
 * file, the terminal or the dump folder, then compare the exit code and error text. Where it
 * matters, they also look at the requests the simulator received. The helper runToEnd keeps the
 * finished process in the fixture, so a test can read its error text afterwards.
 */
#include "CliProcess.h"
#include "sim/DriveSimulator.h"
#include "support/ScratchFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>

namespace zelvano::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

const std::filesystem::path kCliProgram = ZELVANO_CLI_PROGRAM;
const std::filesystem::path kDemoFile = std::filesystem::path(ZELVANO_DEMO_FIRMWARE_DIR) / "demo.bin";
constexpr std::uint8_t kEndConnection = 0x43;

// A newline at the end adds no empty line: "a\nb\n" gives two lines. A last line without its
// newline still counts as one.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// zelvano-cli as a process against the simulator, writing where writing fails.
class OutputLoss : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sim.start()) << sim.lastError(); }
    void TearDown() override { sim.stop(); }

    // Runs to the end; its exit code (nothing when killed or still running after a minute).
    std::optional<int> runToEnd(const std::vector<std::string>& command,
                                std::optional<std::filesystem::path> standardOutput = {})
    {
        // The port comes first, so a command that itself begins with --port names a second drive.
        std::vector<std::string> arguments{"--port", sim.slavePath()};
        arguments.insert(arguments.end(), command.begin(), command.end());
        // Replaces the process of the previous call, so err() afterwards speaks of the latest run.
        process = std::make_unique<CliProcess>(kCliProgram, arguments, scratch, InputKind::Nothing, "",
                                               std::move(standardOutput));
        const std::optional<ProcessEnd> end = process->waitForEnd(60s);
        return end ? end->exitCode : std::nullopt;
    }

    [[nodiscard]] std::vector<std::string> updateCommand(const std::filesystem::path& dumps) const
    {
        const std::filesystem::path password = scratch / "pw.txt";
        // The unnamed stream is closed at the end of this statement, so the password is in the
        // file before the program starts.
        std::ofstream(password) << "vexlo\n";
        return {"firmware",        "update",          kDemoFile.string(), "--yes",
                "--password-file", password.string(), "--dump-dir",       dumps.string()};
    }

    DriveSimulator sim;
    ScratchFolder scratchFolder;
    // Members are initialised in the order they are declared, so this must stay below
    // scratchFolder.
    std::filesystem::path scratch = scratchFolder.path();
    std::unique_ptr<CliProcess> process;
};

TEST_F(OutputLoss, AFullDiskOnStandardOutputEndsTheCommandWithExitCodeSix)
{
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"config", "get", "--json"}, std::vector<std::string>{"identify"},
          std::vector<std::string>{"monitor", "--seconds", "30"}}) {
        SCOPED_TRACE(command.front());
        sim.clearRequests();
        // On Linux, each write to /dev/full fails as if the disk were full, which gives the
        // system's text at the end of the message.
        EXPECT_EQ(runToEnd(command, "/dev/full"), std::optional<int>(6)) << process->err();
        EXPECT_THAT(process->err(),
                    HasSubstr("Die Standardausgabe kann nicht geschrieben werden: No space left on device"));
        // The last request may reach the simulator's list a little after the process has ended,
        // hence the wait. It shows that the connection was closed properly although the output
        // failed.
        EXPECT_TRUE(eventually([&] { return sim.requests().back().command == kEndConnection; }, 1s));
    }
}

// A drive that was changed must not read like one that was not: a production script tells the
// two apart by the exit code alone. The record is written before standard output and says done.
TEST_F(OutputLoss, OutputLostAfterTheDriveWasChangedEndsWithExitCodeTwelve)
{
    const std::filesystem::path dumps = scratch / "dumps";
    const std::filesystem::path record = scratch / "run.log";
    std::vector<std::string> updateWithRecord = updateCommand(dumps);
    updateWithRecord.insert(updateWithRecord.end(), {"--log", record.string()});
    // Both runs update the same drive and use the same dump folder. Only the second writes the
    // record, so the first line read below belongs to it.
    for (const std::vector<std::string>& command : {updateCommand(dumps), updateWithRecord}) {
        SCOPED_TRACE(command.back());
        EXPECT_EQ(runToEnd(command, "/dev/full"), std::optional<int>(12)) << process->err();
        EXPECT_THAT(process->err(),
                    HasSubstr("Die Standardausgabe kann nicht geschrieben werden: No space left on device"));
    }
    std::ifstream log(record);
    std::string line;
    ASSERT_TRUE(std::getline(log, line));
    // The record keeps 0 for the update itself, while the process returned 12 for the lost output.
    EXPECT_THAT(line, HasSubstr("\"exitCode\": 0"));
    EXPECT_THAT(line, HasSubstr("\"result\": \"Firmware wurde erfolgreich übertragen\""));
    EXPECT_EQ(sim.mode(), DriveMode::Application);
}

TEST_F(OutputLoss, ACsvFileOnAFullDiskEndsTheMonitorWithExitCodeSix)
{
    EXPECT_EQ(runToEnd({"monitor", "--seconds", "30", "--csv", "/dev/full"}), std::optional<int>(6));
    EXPECT_THAT(process->err(),
                HasSubstr("/dev/full kann nicht geschrieben werden: No space left on device"));
}

TEST_F(OutputLoss, EveryCsvRowIsWholeInTheFileWhenTheTerminalHangsUp)
{
    const std::filesystem::path csv = scratch / "run.csv";
    // Without --seconds the test ends the monitor by signal, so it is started directly instead of
    // through runToEnd, which would wait for its end.
    CliProcess monitor(kCliProgram, {"--port", sim.slavePath(), "monitor", "--csv", csv.string()}, scratch);
    ASSERT_TRUE(eventually([&] { return linesOf(monitor.out()).size() >= 10; }, 10s)) << monitor.err();
    monitor.signal(SIGHUP);
    ASSERT_TRUE(monitor.waitForEnd(5s).has_value());

    std::ifstream file(csv);
    std::stringstream content;
    content << file.rdbuf();
    const std::vector<std::string> rows = linesOf(content.str());
    // Both sides are counted after the process has ended: ten printed lines, for instance, need
    // eleven rows.
    EXPECT_EQ(rows.size(), linesOf(monitor.out()).size() + 1) << "a header and one row per printed line";
    // linesOf would also count a row that was cut off, so the final newline is checked separately.
    EXPECT_EQ(content.str().back(), '\n');
    for (const std::string& row : rows) {
        // Ten commas make eleven columns, in the header as in the data.
        EXPECT_EQ(std::count(row.begin(), row.end(), ','), 10) << row;
    }
}

TEST_F(OutputLoss, ADumpFolderThatDoesNotExistIsMadeAndHoldsBothDumps)
{
    // Neither of the two levels exists yet, so the whole path has to be made.
    const std::filesystem::path dumps = scratch / "new" / "dumps";
    EXPECT_EQ(runToEnd(updateCommand(dumps)), std::optional<int>(0)) << process->err();
    EXPECT_TRUE(std::filesystem::is_regular_file(dumps / "fwdump.hex"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dumps / "fwdump_mod.hex"));
}

TEST_F(OutputLoss, ADumpFolderThatCannotBeMadeIsRefusedBeforeTheDriveIsTouched)
{
    // A plain file stands where a parent folder is needed, so making the folder fails whatever
    // rights the user has.
    std::ofstream(scratch / "a-file") << "x";
    EXPECT_EQ(runToEnd(updateCommand(scratch / "a-file" / "dumps")), std::optional<int>(6));
    EXPECT_THAT(process->err(), HasSubstr("kann nicht angelegt werden"));
    EXPECT_TRUE(sim.requests().empty());
}

TEST_F(OutputLoss, SeveralDrivesEndWithExitCodeSixWhenTheSummaryTheRecordOrADumpFolderCannotBeWritten)
{
    DriveSimulator second;
    ASSERT_TRUE(second.start()) << second.lastError();
    struct Case {
        std::vector<std::string> command;
        std::optional<std::filesystem::path> standardOutput;
        const char* said;
    };
    const Case cases[] = {
        {{"identify"},
         "/dev/full",
         "Die Standardausgabe kann nicht geschrieben werden: No space left on device"},
        {{"config", "get", "--json"},
         "/dev/full",
         "Die Standardausgabe kann nicht geschrieben werden: No space left on device"},
        {{"identify", "--log", "/dev/full"}, std::nullopt, ": Das Protokoll kann nicht geschrieben werden: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.front() + " " + c.said);
        // Together with the port that runToEnd puts in front, the command line names both drives.
        std::vector<std::string> command{"--port", second.slavePath()};
        command.insert(command.end(), c.command.begin(), c.command.end());
        EXPECT_EQ(runToEnd(command, c.standardOutput), std::optional<int>(6)) << process->err();
        EXPECT_THAT(process->err(), HasSubstr(c.said));
    }

    // The cases above talked to the drives; without clearing, the empty lists expected below would
    // prove nothing.
    sim.clearRequests();
    second.clearRequests();
    std::ofstream(scratch / "a-file") << "x";
    std::vector<std::string> update{"--port", second.slavePath()};
    const std::vector<std::string> rest = updateCommand(scratch / "a-file" / "dumps");
    update.insert(update.end(), rest.begin(), rest.end());
    EXPECT_EQ(runToEnd(update), std::optional<int>(6)) << process->err();
    EXPECT_THAT(process->err(), HasSubstr("kann nicht angelegt werden"));
    EXPECT_TRUE(sim.requests().empty());
    EXPECT_TRUE(second.requests().empty());
    // TearDown stops only the fixture's own simulator.
    second.stop();
}

} // namespace
} // namespace zelvano::test
