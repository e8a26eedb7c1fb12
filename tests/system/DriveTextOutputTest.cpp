// What a drive sends as its version, as zelvano-cli shows it in plain text: one line, its own
// columns, no byte a terminal would act on, whatever the drive sent.
#include "support/ScratchFolder.h"
#include "system/support/CliProcess.h"
#include "system/support/SimulatorProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

namespace zelvano::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

const std::filesystem::path kCliProgram = ZELVANO_CLI_PROGRAM;
// The summary's columns: device, serial number, version before and after, exit code, result, time.
constexpr std::size_t kSummaryColumns = 7;

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);) {
        parts.push_back(part);
    }
    return parts;
}

// Anything but the line ends and the summary's tabs.
bool holdsTerminalControls(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\n' && c != '\t') || byte == 0x7F;
    });
}

class DriveTextOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A line end and a tab; an ESC and the Latin-1 byte of "ä".
        for (const char* version : {"V\n\t", "\x1B\xE4"}) {
            // Each in a folder of its own, for the file that names its terminal.
            const std::filesystem::path folder = scratch / ("drive" + std::to_string(drives.size()));
            drives.push_back(std::make_unique<SimulatorProcess>(
                folder, std::vector<std::string>{"--identify-text", version}));
            ASSERT_FALSE(drives.back()->device().empty());
        }
    }

    void TearDown() override
    {
        for (const auto& drive : drives) {
            drive->process().signal(SIGTERM);
            (void)drive->process().waitForEnd(10s);
        }
    }

    std::string run(std::vector<std::string> arguments)
    {
        CliProcess cli(kCliProgram, arguments, scratch);
        const std::optional<ProcessEnd> end = cli.waitForEnd(30s);
        EXPECT_TRUE(end.has_value());
        EXPECT_EQ(end ? end->exitCode : std::nullopt, std::optional<int>(0)) << cli.err();
        return cli.out();
    }

    ScratchFolder scratchFolder;
    std::filesystem::path scratch = scratchFolder.path();
    std::vector<std::unique_ptr<SimulatorProcess>> drives;
};

TEST_F(DriveTextOutput, EverySummaryRowIsOneLineOfItsColumns)
{
    const std::string out = run({"--port", drives[0]->device(), "--port", drives[1]->device(), "identify"});
    EXPECT_FALSE(holdsTerminalControls(out)) << out;
    const std::vector<std::string> lines = split(out, '\n');
    ASSERT_EQ(lines.size(), 3u) << out;
    EXPECT_EQ(lines[2], "2 of 2 drives succeeded");
    const char* shown[] = {"V\\x0A\\x09", "\\x1B\xC3\xA4"};
    for (std::size_t drive = 0; drive < 2; ++drive) {
        SCOPED_TRACE(lines[drive]);
        const std::vector<std::string> columns = split(lines[drive], '\t');
        ASSERT_EQ(columns.size(), kSummaryColumns);
        EXPECT_EQ(columns[0], drives[drive]->device());
        EXPECT_EQ(columns[2], shown[drive]);
        EXPECT_EQ(columns[3], shown[drive]);
    }
}

TEST_F(DriveTextOutput, OneDrivesVersionIsEscapedInPlainTextAndExactInJson)
{
    EXPECT_EQ(run({"--port", drives[1]->device(), "identify"}), "\\x1B\xC3\xA4\n");
    EXPECT_EQ(run({"--port", drives[0]->device(), "identify", "--json"}),
              "{\"softwareVersion\": \"V\\u000a\\u0009\", \"failure\": null}\n");
    const std::string configuration = run({"--port", drives[0]->device(), "config", "get"});
    EXPECT_THAT(configuration, HasSubstr("Software-Version: V\\x0A\\x09\nGeschwindigkeit: "));
    EXPECT_FALSE(holdsTerminalControls(configuration));
}

} // namespace
} // namespace zelvano::test
