/*
 * Runs zelvano-cli as a real process against a simulated drive, brings it into one phase of its
 * work, sends it a stop signal and checks how it ends. SetUp starts a fresh simulator and keeps a
 * copy of its flash; the first switch in the test body starts the command and waits for proof that
 * the phase is reached, and only then does the signal go out. From there the test splits: a
 * started erase must run to a finished update with exit code 0, while in the other phases the
 * process must end soon with 128 plus the signal number and leave the flash as it was.
 */
#include "CliProcess.h"
#include "StopChecks.h"
#include "sim/DriveSimulator.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <memory>
#include <thread>

#include <unistd.h>

namespace zelvano::test {
namespace {

using namespace std::chrono_literals;

const std::filesystem::path kCliProgram = ZELVANO_CLI_PROGRAM;
const std::filesystem::path kDemoFile = std::filesystem::path(ZELVANO_DEMO_FIRMWARE_DIR) / "demo.bin";
// Command byte that must be the last request of a stopped monitor and must not be the last one of
// a failed identify.
constexpr std::uint8_t kEndConnection = 0x43;
// Far shorter than the 11 s an identify against a silent drive runs, far longer than one exchange.
constexpr auto kPromptEnd = 5s;

enum class Phase { IdentifyRetries, PasswordPrompt, Monitor, BeforeErase, Erasing };

struct SignalCase {
    int signal;
    const char* name;
};

constexpr SignalCase kSignals[] = {
    {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}};

struct PhaseCase {
    Phase phase;
    const char* name;
};

constexpr PhaseCase kPhases[] = {{Phase::IdentifyRetries, "IdentifyRetries"},
                                 {Phase::PasswordPrompt, "PasswordPrompt"},
                                 {Phase::Monitor, "Monitor"},
                                 {Phase::BeforeErase, "BeforeErase"},
                                 {Phase::Erasing, "Erasing"}};

// A real zelvano-cli process against the simulator, stopped by a signal in one phase of its work.
class StopSignals : public ::testing::TestWithParam<std::tuple<SignalCase, PhaseCase>> {
protected:
    void SetUp() override
    {
        DriveSimulatorOptions options;
        if (phase() == Phase::Erasing) {
            // Slow enough that the signals surely arrive while the flash is being rewritten.
            options.bootTimings.eraseBlock = 4ms;
            options.bootTimings.writeBlock = 4ms;
        }
        sim = std::make_unique<DriveSimulator>(options);
        ASSERT_TRUE(sim->start()) << sim->lastError();
        // Taken before a command runs, so the phases without an erase can be compared with it byte
        // for byte.
        originalFlash = sim->flash();
    }

    void TearDown() override { sim->stop(); }

    [[nodiscard]] int signal() const { return std::get<0>(GetParam()).signal; }
    [[nodiscard]] Phase phase() const { return std::get<1>(GetParam()).phase; }

    // Without the password file the update has to ask for the password, which is how the
    // PasswordPrompt phase is reached.
    [[nodiscard]] std::vector<std::string> updateArguments(bool withPasswordFile) const
    {
        std::vector<std::string> arguments{"--port",     sim->slavePath(),   "firmware",
                                           "update",     kDemoFile.string(), "--yes",
                                           "--dump-dir", scratch.string()};
        if (withPasswordFile) {
            const std::filesystem::path password = scratch / "pw.txt";
            // The temporary stream closes at the end of this statement, so the file is complete
            // before the process starts.
            std::ofstream(password) << "vexlo\n";
            arguments.insert(arguments.end(), {"--password-file", password.string()});
        }
        return arguments;
    }

    std::unique_ptr<DriveSimulator> sim;
    ScratchFolder scratchFolder;
    // Must stay declared after scratchFolder, since members are initialised in the order of their
    // declaration.
    std::filesystem::path scratch = scratchFolder.path();
    FlashImage originalFlash;
};

TEST_P(StopSignals, EndTheCommandCleanlyOrLetAStartedEraseFinish)
{
    std::unique_ptr<CliProcess> cli;
    switch (phase()) {
    case Phase::IdentifyRetries:
        // Set before the process starts, so that even the first request goes unanswered.
        sim->setSilent(true);
        cli = std::make_unique<CliProcess>(
            kCliProgram, std::vector<std::string>{"--port", sim->slavePath(), "identify"}, scratch);
        // A second request shows that the command is already repeating itself, so the signal falls
        // into the retries.
        ASSERT_TRUE(eventually([&] { return sim->requestCount(DriveMode::Application) >= 2; }, 5s));
        break;
    case Phase::PasswordPrompt:
        cli = std::make_unique<CliProcess>(kCliProgram, updateArguments(false), scratch, InputKind::Terminal);
        ASSERT_TRUE(cli->waitForError("Bitte geben Sie Ihr Passwort ein", 5s)) << cli->err();
        // The echo is off while the password is awaited; the check after the signal needs this to
        // show that it was turned back on.
        EXPECT_FALSE(cli->terminalEchoes());
        break;
    case Phase::Monitor:
        cli = std::make_unique<CliProcess>(
            kCliProgram, std::vector<std::string>{"--port", sim->slavePath(), "monitor"}, scratch);
        // A position line proves that the connection stands and polling has begun.
        ASSERT_TRUE(eventually([&] { return cli->out().find(" position=") != std::string::npos; }, 5s));
        break;
    case Phase::BeforeErase:
        // The first EEPROM read goes unanswered, so the update waits in the bootloader.
        sim->silenceFromRequest(DriveMode::Bootloader, 2);
        cli = std::make_unique<CliProcess>(kCliProgram, updateArguments(true), scratch);
        ASSERT_TRUE(eventually([&] { return sim->requestCount(DriveMode::Bootloader) >= 2; }, 10s))
            << cli->err();
        // The drive has to answer again before the signal comes, as it is expected to go back into
        // its application afterwards.
        sim->clearFaults();
        break;
    case Phase::Erasing:
        cli = std::make_unique<CliProcess>(kCliProgram, updateArguments(true), scratch);
        // The status text comes before the last check for a stop; the first erase request is after it.
        ASSERT_TRUE(
            eventually([&] { return countRequests(*sim, DriveMode::Bootloader, kEraseRequest) > 0; }, 10s))
            << cli->err();
        break;
    }
    ASSERT_TRUE(cli->started());
    cli->signal(signal());

    // Handled apart and left with a return, because the checks further down demand the opposite:
    // an unchanged flash and no erase request.
    if (phase() == Phase::Erasing) {
        // A second request changes nothing either.
        std::this_thread::sleep_for(50ms);
        cli->signal(SIGINT);
        const std::optional<ProcessEnd> end = cli->waitForEnd(60s);
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->exitCode, std::optional<int>(0)) << cli->err();
        const std::string err = cli->err();
        EXPECT_NE(err.find(kUninterruptibleNotice), std::string::npos) << err;
        // The first and the last place of the text are the same only if it occurs once.
        EXPECT_EQ(err.find(kUninterruptibleNotice), err.rfind(kUninterruptibleNotice))
            << "the notice is said once";
        EXPECT_NE(err.find("Firmware wurde erfolgreich übertragen"), std::string::npos) << err;
        EXPECT_TRUE(eventually([&] { return sim->mode() == DriveMode::Application; }, 2s));
        return;
    }

    const std::optional<ProcessEnd> end = cli->waitForEnd(kPromptEnd);
    ASSERT_TRUE(end.has_value()) << "still running after the signal: " << cli->err();
    // The shell's convention for an end by signal: SIGINT is 2 and gives 130, SIGTERM is 15 and
    // gives 143.
    EXPECT_EQ(end->exitCode, std::optional<int>(128 + signal())) << cli->err();
    EXPECT_EQ(cli->err().find("Timeout"), std::string::npos) << cli->err();
    EXPECT_TRUE(portIsFree(*sim));
    EXPECT_EQ(countRequests(*sim, DriveMode::Bootloader, kEraseRequest), 0u);
    EXPECT_TRUE(sim->flash().bytes == originalFlash.bytes);
    switch (phase()) {
    case Phase::PasswordPrompt:
        EXPECT_TRUE(cli->terminalEchoes());
        EXPECT_TRUE(sim->requests().empty()) << "nothing reaches the drive before the password";
        break;
    case Phase::IdentifyRetries:
        // The failed identify closed the port, as in the window: nothing more goes out.
        EXPECT_TRUE(sim->requests().back().command != kEndConnection);
        break;
    case Phase::Monitor:
        // Calling back() on an empty list is undefined, so this has to stop the test first.
        ASSERT_FALSE(sim->requests().empty());
        // The simulator may take in the last request a moment after the process has ended, hence
        // the wait.
        EXPECT_TRUE(eventually([&] { return sim->requests().back().command == kEndConnection; }, 1s));
        break;
    case Phase::BeforeErase:
        // Nothing was erased, so the drive is sent back into its application.
        EXPECT_TRUE(eventually([&] { return sim->mode() == DriveMode::Application; }, 2s));
        break;
    // Not reached, since this phase returned above; it keeps the switch complete over the enum.
    case Phase::Erasing:
        break;
    }
}

// Four signals times five phases make 20 tests.
INSTANTIATE_TEST_SUITE_P(EveryPhase, StopSignals,
                         ::testing::Combine(::testing::ValuesIn(kSignals), ::testing::ValuesIn(kPhases)),
                         [](const auto& test) {
                             // Gives names such as SIGTERMInMonitor; gtest needs them unique and
                             // free of blanks and punctuation.
                             return std::string(std::get<0>(test.param).name) + "In" +
                                    std::get<1>(test.param).name;
                         });

} // namespace
} // namespace zelvano::test
