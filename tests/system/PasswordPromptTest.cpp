/*
 * Runs the command line program and the firmware packer on a terminal and checks that they ask for
 * the password on standard error without showing it. The helper answerPrompt plays the user for
 * both programs and leaves the exit code in the fixture. The tests then check what each program
 * printed or wrote.
 */
#include "CliProcess.h"
#include "support/ScratchFolder.h"
#include "update/FirmwareFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

namespace zelvano::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

const std::filesystem::path kCliProgram = ZELVANO_CLI_PROGRAM;
const std::filesystem::path kMkfwProgram = ZELVANO_MKFW_PROGRAM;
const std::filesystem::path kDemoFolder = ZELVANO_DEMO_FIRMWARE_DIR;
const std::filesystem::path kDemoSources = ZELVANO_DEMO_SOURCES;
constexpr const char* kPrompt = "Bitte geben Sie Ihr Passwort ein: ";
constexpr const char* kPromptAgain = "Bitte geben Sie das Passwort noch einmal ein: ";

class PasswordPrompt : public ::testing::Test {
protected:
    // Waits for the prompt, checks the echo is off, types the password and waits for the end.
    // A second answer goes to the prompt that asks for the password again.
    void answerPrompt(CliProcess& program, const std::string& password,
                      const std::optional<std::string>& again = std::nullopt)
    {
        // Typing has to wait for the prompt, since the terminal would show anything typed before
        // echo is switched off.
        ASSERT_TRUE(program.waitForError(kPrompt, 5s)) << program.err();
        EXPECT_TRUE(program.terminalEchoes() == false) << "echo is off while the password is typed";
        const std::string shown = program.typeOnTerminal(password + "\n");
        EXPECT_EQ(shown.find(password), std::string::npos) << "the password was echoed: " << shown;
        if (again) {
            ASSERT_TRUE(program.waitForError(kPromptAgain, 5s)) << program.err();
            EXPECT_TRUE(program.terminalEchoes() == false);
            EXPECT_EQ(program.typeOnTerminal(*again + "\n").find(*again), std::string::npos);
        }
        const std::optional<ProcessEnd> end = program.waitForEnd(10s);
        ASSERT_TRUE(end.has_value());
        // A failed ASSERT above leaves only this helper, not the test. The exit code then stays
        // empty, so the caller's comparison fails as well.
        exitCode = end->exitCode;
        EXPECT_TRUE(program.terminalEchoes()) << "echo is back after the prompt";
    }

    ScratchFolder scratchFolder;
    std::filesystem::path scratch = scratchFolder.path();
    std::optional<int> exitCode;
};

TEST_F(PasswordPrompt, TheCliPromptsOnStandardErrorWithoutEcho)
{
    CliProcess cli(kCliProgram, {"firmware", "check", (kDemoFolder / "demo.bin").string()}, scratch,
                   InputKind::Terminal);
    answerPrompt(cli, "vexlo");
    EXPECT_EQ(exitCode, std::optional<int>(0)) << cli.err();
    EXPECT_THAT(cli.out(), HasSubstr("password: ok"));
}

// No password is among the arguments, so the packer has to ask for it.
std::vector<std::string> packerArguments(const std::filesystem::path& output)
{
    return {"--flash",  (kDemoSources / "flash.hex").string(),
            "--eeprom", (kDemoSources / "eeprom.hex").string(),
            "--output", output.string()};
}

TEST_F(PasswordPrompt, TheFirmwarePackerAsksTwiceOnStandardErrorWithoutEcho)
{
    const std::filesystem::path output = scratch / "typed.bin";
    CliProcess mkfw(kMkfwProgram, packerArguments(output), scratch, InputKind::Terminal);
    answerPrompt(mkfw, "s3cret", "s3cret");
    EXPECT_EQ(exitCode, std::optional<int>(0)) << mkfw.err();
    // Reading the file back shows that the typed password, and not merely some password, went into
    // it.
    std::optional<FirmwareFile> file = openFirmwareFile(output);
    ASSERT_TRUE(file.has_value());
    UnlockBlock unlock{};
    ASSERT_TRUE(readUnlockSection(*file, unlock));
    const PasswordCheck check = computePasswordCheck(u"s3cret");
    // Compares only as many entries as the check has; anything after them in the unlock block is
    // not looked at.
    EXPECT_TRUE(std::equal(check.begin(), check.end(), unlock.begin()));
}

TEST_F(PasswordPrompt, TheFirmwarePackerWritesNothingWhenTheTwoPasswordsDiffer)
{
    const std::filesystem::path output = scratch / "typed.bin";
    CliProcess mkfw(kMkfwProgram, packerArguments(output), scratch, InputKind::Terminal);
    // The second answer swaps two letters, so both have the same length and the same letters and
    // differ only in order.
    answerPrompt(mkfw, "s3cret", "s3cert");
    EXPECT_EQ(exitCode, std::optional<int>(7)) << mkfw.err();
    EXPECT_THAT(mkfw.err(), HasSubstr("Die beiden Passwörter sind verschieden"));
    // The refusal must leave no output file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(output));
}

} // namespace
} // namespace zelvano::test
