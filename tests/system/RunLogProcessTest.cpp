/*
 * Checks the record that the command-line program appends to through --log, one JSON object per
 * line and drive, when a process is killed or two processes write at once. The fixture owns the
 * simulated drives and turns their indexes into port arguments. The tests start real processes and
 * then read the file back with the helpers below, which load it whole, split it and parse each
 * line.
 */
#include "sim/DriveSimulator.h"
#include "support/ScratchFolder.h"
#include "system/support/CliProcess.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace zelvano::test {
namespace {

using namespace std::chrono_literals;

const std::filesystem::path kCliProgram = ZELVANO_CLI_PROGRAM;

// A file that does not exist yet gives an empty string, so a test may poll it before the program
// has created it.
std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The line ends are dropped, and "a\nb\n" and "a\nb" both give two lines. Whether the last line
// was finished has to be checked on the text itself.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

// Broken JSON fails the test without stopping it and gives an empty object, so checks on its
// fields see missing values.
QJsonObject parsed(const std::string& line)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
    return document.object();
}

// Simulated drives, each on its own pseudo-terminal, and a scratch folder for the record.
class RunLogProcessTest : public ::testing::Test {
protected:
    // A failed assertion in here leaves only this function, which is why callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    void addDrives(std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            m_drives.push_back(std::make_unique<DriveSimulator>());
            ASSERT_TRUE(m_drives.back()->start()) << m_drives.back()->lastError();
        }
    }
    DriveSimulator& drive(std::size_t index) { return *m_drives.at(index); }
    // "--port A --port B ..." for the given drives.
    std::vector<std::string> portsOf(const std::vector<std::size_t>& indexes)
    {
        std::vector<std::string> arguments;
        for (const std::size_t index : indexes) {
            arguments.insert(arguments.end(), {"--port", drive(index).slavePath()});
        }
        return arguments;
    }

    ScratchFolder scratch;

private:
    // Held by pointer, so a reference from drive() stays valid when more drives are added.
    std::vector<std::unique_ptr<DriveSimulator>> m_drives;
};

TEST_F(RunLogProcessTest, TheLineOfADriveThatIsDoneIsInTheFileWhenTheProcessIsKilledRightAfter)
{
    ASSERT_NO_FATAL_FAILURE(addDrives(2));
    drive(1).setSilent(true); // identifies for 10 s before it gives up
    const std::filesystem::path log = scratch.path() / "run.log";
    std::vector<std::string> arguments = portsOf({0, 1});
    arguments.insert(arguments.end(), {"--log", log.string(), "identify"});
    CliProcess cli(kCliProgram, arguments, scratch.path());
    ASSERT_TRUE(cli.started());

    (void)eventually([&] { return fileText(log).find('\n') != std::string::npos; }, 8s);
    // SIGKILL cannot be caught, so the process gets no chance to write anything on its way out.
    // Whether the wait above succeeded is not checked there; the line count below decides it.
    cli.signal(SIGKILL);
    const std::optional<ProcessEnd> end = cli.waitForEnd(10s);
    ASSERT_TRUE(end.has_value());
    // Shows that the process was still busy with the silent drive, so the line was not written as
    // part of a normal end.
    EXPECT_EQ(end->killedBy, std::optional<int>(SIGKILL)) << "the process ended before it was killed";

    const std::vector<std::string> lines = linesOf(fileText(log));
    // One line for the drive that is done, and none for the one still being asked.
    ASSERT_EQ(lines.size(), 1u);
    const QJsonObject line = parsed(lines[0]);
    EXPECT_EQ(line["port"].toString().toStdString(), drive(0).slavePath());
    EXPECT_EQ(line["exitCode"].toInt(), 0);
    EXPECT_EQ(line["versionBefore"].toString(), "V21");
    // linesOf() would accept an unfinished last line, so the line end is checked here.
    EXPECT_EQ(fileText(log).back(), '\n');
}

TEST_F(RunLogProcessTest, TwoProcessesAppendingToOneRecordAtOnceLeaveOnlyWholeLines)
{
    constexpr std::size_t kDrivesPerProcess = 4;
    constexpr int kRounds = 5;
    ASSERT_NO_FATAL_FAILURE(addDrives(2 * kDrivesPerProcess));
    const std::filesystem::path log = scratch.path() / "run.log";
    // The first process gets drives 0 to 3 and the second 4 to 7. They share no port, only the
    // record.
    std::vector<std::size_t> first;
    std::vector<std::size_t> second;
    for (std::size_t i = 0; i < kDrivesPerProcess; ++i) {
        first.push_back(i);
        second.push_back(kDrivesPerProcess + i);
    }
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::unique_ptr<CliProcess>> processes;
        // Both processes are started before either is waited for, so that their runs overlap.
        for (const std::vector<std::size_t>* drives : {&first, &second}) {
            std::vector<std::string> arguments = portsOf(*drives);
            arguments.insert(arguments.end(), {"--log", log.string(), "config", "get"});
            // The size is 0 and then 1 here, giving process0 and process1. Later rounds use the
            // same folders again, which create_directories accepts.
            const std::filesystem::path own = scratch.path() / ("process" + std::to_string(processes.size()));
            std::filesystem::create_directories(own);
            processes.push_back(std::make_unique<CliProcess>(kCliProgram, arguments, own));
            ASSERT_TRUE(processes.back()->started());
        }
        for (const std::unique_ptr<CliProcess>& process : processes) {
            const std::optional<ProcessEnd> end = process->waitForEnd(30s);
            ASSERT_TRUE(end.has_value()) << round;
            EXPECT_EQ(end->exitCode, std::optional<int>(0)) << round << process->err();
        }
    }
    const std::vector<std::string> lines = linesOf(fileText(log));
    // 2 processes x 4 drives x 5 rounds = 40 lines. Lines run together or torn apart would change
    // this count or fail to parse below.
    ASSERT_EQ(lines.size(), 2 * kDrivesPerProcess * kRounds);
    std::map<std::string, int> linesPerDevice;
    for (const std::string& line : lines) {
        const QJsonObject object = parsed(line);
        EXPECT_EQ(object["operation"].toString(), "config get");
        ++linesPerDevice[object["port"].toString().toStdString()];
    }
    // The total alone could hide a lost line behind a doubled one, so each of the 8 ports must
    // appear exactly 5 times.
    ASSERT_EQ(linesPerDevice.size(), 2 * kDrivesPerProcess);
    for (const auto& [device, count] : linesPerDevice) {
        EXPECT_EQ(count, kRounds) << device;
    }
}

} // namespace
} // namespace zelvano::test
