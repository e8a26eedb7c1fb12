/*
 * Runs the command-line program as a child process against a simulated drive reached through a
 * ser2net server on raw TCP, and checks exit codes, printed text and the drive's memory. The
 * fixture chains simulator, server and process, and each run() replaces the process before it, so
 * cli and output() speak of the latest run. The flash and EEPROM copies taken at set-up are the
 * baseline for the update tests. The test with the silent bootloader uses UpdateRig inside the
 * test program instead of a child process.
 */
#include "service/UpdateTexts.h"
#include "sim/DriveSimulator.h"
#include "support/ScratchFolder.h"
#include "support/Ser2netServer.h"
#include "system/support/CliProcess.h"
#include "system/support/UpdateExpectations.h"
#include "system/support/UpdateRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace zelvano::test {
namespace {

using namespace std::chrono_literals;

const std::filesystem::path kCliProgram = ZELVANO_CLI_PROGRAM;
constexpr std::uint16_t kWords = 7936;
// Longer than any run here takes, its time-outs included.
constexpr auto kRunBound = 60s;

// The simulated drive behind a ser2net that passes the line's bytes on plain TCP, as an
// Ethernet-serial converter in its TCP server mode does: socket://ADDRESS:PORT.
class RawNetworkDrive : public ::testing::Test {
protected:
    // The order matters: the server is given the simulator's terminal path, so the simulator has
    // to be started first. A skip or a failed assertion in here keeps the test body from running,
    // so the tests may use sim and server unchecked.
    void SetUp() override
    {
        if (!Ser2netServer::installed()) {
            GTEST_SKIP() << "ser2net is not installed (scripts/deps.sh installs it)";
        }
        sim = std::make_unique<DriveSimulator>();
        ASSERT_TRUE(sim->start()) << sim->lastError();
        driveFlash = sim->flash();
        driveEeprom = sim->eeprom();
        Ser2netSetup raw;
        raw.raw = true;
        server = std::make_unique<Ser2netServer>(scratch.path(), sim->slavePath(), raw);
        ASSERT_TRUE(server->started()) << server->log();
    }

    // Puts "--port" and its value ahead of the command; an empty port stands for the server's own
    // address. Further "--port" pairs inside the command therefore come after this one. A run
    // longer than kRunBound gives back a default ProcessEnd.
    ProcessEnd run(std::vector<std::string> command, const std::string& port = {})
    {
        command.insert(command.begin(), {"--port", port.empty() ? server->url() : port});
        cli = std::make_unique<CliProcess>(kCliProgram, command, scratch.path());
        return cli->waitForEnd(kRunBound).value_or(ProcessEnd{});
    }

    std::vector<std::string> updateCommand()
    {
        const std::filesystem::path file = scratch.write("update.bin", testFirmwareFile());
        const std::filesystem::path password = scratch.writeText("pw.txt", "vexlo\n");
        return {"firmware", "update", file.string(), "--password-file", password.string(), "--yes"};
    }

    std::string output() const { return cli->out() + cli->err(); }

    // Members are destroyed in reverse order: the client process goes before the server, the
    // server before the simulator, and the folder they use goes last.
    ScratchFolder scratch;
    std::unique_ptr<DriveSimulator> sim;
    std::unique_ptr<Ser2netServer> server;
    std::unique_ptr<CliProcess> cli;
    FlashImage driveFlash;
    EepromImage driveEeprom;
};

TEST_F(RawNetworkDrive, IdentifiesReadsAndWritesTheConfigurationPollsAndActs)
{
    EXPECT_EQ(run({"identify"}).exitCode, 0) << output();
    EXPECT_EQ(cli->out(), "V21\n");

    EXPECT_EQ(run({"config", "set", "speed=langsam"}).exitCode, 0) << output();
    EXPECT_EQ(run({"config", "get"}).exitCode, 0) << output();
    EXPECT_NE(cli->out().find("Geschwindigkeit: langsam"), std::string::npos) << output();

    // The identify and config runs above have already been counted, so only the difference belongs
    // to the monitor run.
    const std::uint64_t before = sim->requestCount(DriveMode::Application);
    EXPECT_EQ(run({"monitor", "--seconds", "1"}).exitCode, 0) << output();
    EXPECT_GE(sim->requestCount(DriveMode::Application) - before, 10u);

    // Empties the record so that a match below can only come from the action run.
    sim->clearRequests();
    EXPECT_EQ(run({"action", "auf"}).exitCode, 0) << output();
    const std::vector<SimulatedRequest> requests = sim->requests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [](const SimulatedRequest& r) {
        return r.command == 0x41 && r.payload == std::vector<std::uint8_t>{0x32};
    })) << "the open action reached the drive";
}

TEST_F(RawNetworkDrive, TakesTcpAsTheSameSchemeAndServesSeveralDrivesMixed)
{
    DriveSimulatorOptions local;
    local.version = "L07";
    DriveSimulator localDrive(local);
    ASSERT_TRUE(localDrive.start()) << localDrive.lastError();
    const std::string tcp = "tcp://" + server->url().substr(std::string("socket://").size());

    // run() puts the tcp address first, so the program gets two ports, one on the network and one
    // on a local pseudo-terminal.
    EXPECT_EQ(run({"--port", localDrive.slavePath(), "identify"}, tcp).exitCode, 0) << output();
    EXPECT_NE(cli->out().find("V21"), std::string::npos) << output();
    EXPECT_NE(cli->out().find("L07"), std::string::npos) << output();

    // Both spellings lead to the same server, which counts as a duplicate port; the message quotes
    // the second one as it was typed.
    EXPECT_EQ(run({"--port", server->url(), "identify"}, tcp).exitCode, 2) << output();
    EXPECT_NE(cli->err().find("port given twice: " + server->url()), std::string::npos) << output();
}

TEST_F(RawNetworkDrive, UpdatesExactlyThroughTheRestartRequestAlone)
{
    // An assertion that stops the test, because the memory comparisons below mean nothing after a
    // failed update.
    ASSERT_EQ(run(updateCommand()).exitCode, 0) << output() << server->log();
    EXPECT_NE(cli->err().find("Firmware wurde erfolgreich übertragen"), std::string::npos) << output();
    const FirmwareContents firmware = testFirmwareContents();
    // The expectation is built from the copy taken at set-up plus the firmware, and the whole
    // memory is compared, so a change outside the updated range shows as well.
    EXPECT_EQ(sim->flash().bytes, expectedFlash(driveFlash, firmware.flash, kWords).bytes);
    EXPECT_EQ(sim->eeprom().bytes, expectedEeprom(driveEeprom, firmware.eeprom, true).bytes);
    EXPECT_EQ(sim->mode(), DriveMode::Application);
}

// In the program itself on a fast clock: the bootloader's five info requests of 5 s each take 2.5 s.
TEST_F(RawNetworkDrive, ABootloaderThatDoesNotAnswerIsNotFoundAndTheBoxSaysWhy)
{
    sim->setBootloaderSilent(true);
    UpdateRig rig(server->url(), scratch.path());

    const Outcome outcome = rig.run(scratch.write("update.bin", testFirmwareFile()));
    ASSERT_TRUE(outcome.failedWith(FailureKind::BootloaderNotFound));
    EXPECT_EQ(outcome.failure().detail, text::kBootloaderNotFoundRawPort);
    const std::vector<std::string> texts = rig.host.texts();
    EXPECT_NE(
        std::find(texts.begin(), texts.end(),
                  std::string("message Bootloader nicht gefunden / ") + text::kBootloaderNotFoundRawPort),
        texts.end());
    EXPECT_EQ(sim->flash().bytes, driveFlash.bytes) << "nothing was erased";
}

TEST_F(RawNetworkDrive, NamedAsATelnetServerItGetsTheHintToTrySocket)
{
    // Same host and port, but this scheme makes the program wait for a Telnet negotiation that a
    // raw server does not answer.
    const std::string asTelnet = "rfc2217://" + server->url().substr(std::string("socket://").size());
    EXPECT_EQ(run({"identify"}, asTelnet).exitCode, 3) << output();
    EXPECT_NE(cli->err().find("beantwortet die Telnet-Aushandlung nicht innerhalb von 3 s"),
              std::string::npos)
        << output();
    EXPECT_NE(cli->err().find("dann ihn als " + server->url() + " angeben"), std::string::npos) << output();
}

TEST_F(RawNetworkDrive, AMalformedAddressIsNamedWithTheFormItMustHave)
{
    EXPECT_EQ(run({"identify"}, "socket://127.0.0.1").exitCode, 3) << output();
    EXPECT_NE(cli->err().find("socket://127.0.0.1 ist keine Netzwerk-Adresse der Form socket://HOST:PORT"),
              std::string::npos)
        << output();
}

TEST_F(RawNetworkDrive, TenIdentifiesInARowAllSucceed)
{
    // Each attempt is a new process with a new connection, so server and terminal have to be
    // usable again as soon as the previous client has gone.
    for (int attempt = 1; attempt <= 10; ++attempt) {
        SCOPED_TRACE("identify " + std::to_string(attempt));
        EXPECT_EQ(run({"identify"}).exitCode, 0) << output() << server->log();
    }
}

} // namespace
} // namespace zelvano::test
