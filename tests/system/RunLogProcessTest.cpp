#include "sim/DriveSimulator.h"
#include "support/ScratchFolder.h"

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
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zelvano::test {
namespace {

// zelvano-cli as its own process, its output thrown away; only the record is looked at.
class CliProcess {
public:
    explicit CliProcess(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> words{ZELVANO_CLI_PATH};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        m_spawned = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~CliProcess()
    {
        if (m_spawned && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            (void)wait();
        }
    }
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    [[nodiscard]] bool spawned() const { return m_spawned; }
    void kill() const { ::kill(m_pid, SIGKILL); }
    // The exit status, or -1 when it did not exit by itself.
    int wait()
    {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    bool m_spawned = false;
    bool m_reaped = false;
};

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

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
    std::vector<std::unique_ptr<DriveSimulator>> m_drives;
};

TEST_F(RunLogProcessTest, TheLineOfADriveThatIsDoneIsInTheFileWhenTheProcessIsKilledRightAfter)
{
    addDrives(2);
    drive(1).setSilent(true); // identifies for 10 s before it gives up
    const std::filesystem::path log = scratch.path() / "run.log";
    std::vector<std::string> arguments = portsOf({0, 1});
    arguments.insert(arguments.end(), {"--log", log.string(), "identify"});
    CliProcess cli(arguments);
    ASSERT_TRUE(cli.spawned());

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (fileText(log).find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    cli.kill();
    EXPECT_EQ(cli.wait(), -1) << "the process ended before it was killed";

    const std::vector<std::string> lines = linesOf(fileText(log));
    ASSERT_EQ(lines.size(), 1u);
    const QJsonObject line = parsed(lines[0]);
    EXPECT_EQ(line["port"].toString().toStdString(), drive(0).slavePath());
    EXPECT_EQ(line["exitCode"].toInt(), 0);
    EXPECT_EQ(line["versionBefore"].toString(), "V21");
    EXPECT_EQ(fileText(log).back(), '\n');
}

TEST_F(RunLogProcessTest, TwoProcessesAppendingToOneRecordAtOnceLeaveOnlyWholeLines)
{
    constexpr std::size_t kDrivesPerProcess = 4;
    constexpr int kRounds = 5;
    addDrives(2 * kDrivesPerProcess);
    const std::filesystem::path log = scratch.path() / "run.log";
    std::vector<std::size_t> first;
    std::vector<std::size_t> second;
    for (std::size_t i = 0; i < kDrivesPerProcess; ++i) {
        first.push_back(i);
        second.push_back(kDrivesPerProcess + i);
    }
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::unique_ptr<CliProcess>> processes;
        for (const std::vector<std::size_t>* drives : {&first, &second}) {
            std::vector<std::string> arguments = portsOf(*drives);
            arguments.insert(arguments.end(), {"--log", log.string(), "config", "get"});
            processes.push_back(std::make_unique<CliProcess>(arguments));
            ASSERT_TRUE(processes.back()->spawned());
        }
        for (const std::unique_ptr<CliProcess>& process : processes) {
            EXPECT_EQ(process->wait(), 0) << round;
        }
    }
    const std::vector<std::string> lines = linesOf(fileText(log));
    ASSERT_EQ(lines.size(), 2 * kDrivesPerProcess * kRounds);
    std::map<std::string, int> linesPerDevice;
    for (const std::string& line : lines) {
        const QJsonObject object = parsed(line);
        EXPECT_EQ(object["operation"].toString(), "config get");
        ++linesPerDevice[object["port"].toString().toStdString()];
    }
    ASSERT_EQ(linesPerDevice.size(), 2 * kDrivesPerProcess);
    for (const auto& [device, count] : linesPerDevice) {
        EXPECT_EQ(count, kRounds) << device;
    }
}

} // namespace
} // namespace zelvano::test
