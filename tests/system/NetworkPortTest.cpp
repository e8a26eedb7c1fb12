#include "sim/DriveSimulator.h"
#include "support/DelayRelay.h"
#include "support/ScratchFolder.h"
#include "support/Ser2netServer.h"
#include "system/support/CliProcess.h"
#include "system/support/UpdateExpectations.h"
#include "system/support/UpdateRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

namespace zelvano::test {
namespace {

using namespace std::chrono_literals;

const std::filesystem::path kCliProgram = ZELVANO_CLI_PROGRAM;
constexpr std::uint16_t kWords = 7936;
// Longer than any run here takes, dropped connections with their time-outs included.
constexpr auto kRunBound = 60s;

// The simulated drive on its pseudo-terminal behind a ser2net of the test's own, and the command line
// client as a process that reaches the drive only through the server.
class NetworkDrive : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Ser2netServer::installed()) {
            GTEST_SKIP() << "ser2net is not installed (scripts/deps.sh installs it)";
        }
        sim = std::make_unique<DriveSimulator>(options);
        ASSERT_TRUE(sim->start()) << sim->lastError();
        driveFlash = sim->flash();
        driveEeprom = sim->eeprom();
    }

    void serve(Ser2netSetup setup = {})
    {
        server = std::make_unique<Ser2netServer>(scratch.path(), sim->slavePath(), setup);
        ASSERT_TRUE(server->started()) << server->log();
    }

    std::unique_ptr<CliProcess> start(std::vector<std::string> command)
    {
        command.insert(command.begin(), {"--port", server->url()});
        return std::make_unique<CliProcess>(kCliProgram, command, scratch.path());
    }

    ProcessEnd run(std::vector<std::string> command)
    {
        cli = start(std::move(command));
        const std::optional<ProcessEnd> end = cli->waitForEnd(kRunBound);
        return end.value_or(ProcessEnd{});
    }

    std::vector<std::string> updateCommand()
    {
        const std::filesystem::path file = scratch.write("update.bin", testFirmwareFile());
        const std::filesystem::path password = scratch.writeText("pw.txt", "vexlo\n");
        std::filesystem::create_directories(scratch.path() / "dumps");
        return {"firmware",        "update", file.string(), "--password-file",
                password.string(), "--yes",  "--dump-dir",  (scratch.path() / "dumps").string()};
    }

    std::string output() const { return cli->out() + cli->err(); }

    ScratchFolder scratch;
    DriveSimulatorOptions options;
    std::unique_ptr<DriveSimulator> sim;
    std::unique_ptr<Ser2netServer> server;
    std::unique_ptr<CliProcess> cli;
    FlashImage driveFlash;
    EepromImage driveEeprom;
};

TEST_F(NetworkDrive, ConnectsReadsAndWritesTheConfigurationAndPolls)
{
    serve();
    EXPECT_EQ(run({"identify"}).exitCode, 0) << output();
    EXPECT_EQ(cli->out(), "V21\n");

    EXPECT_EQ(run({"config", "get"}).exitCode, 0) << output();
    EXPECT_NE(cli->out().find("Geschwindigkeit: schnell"), std::string::npos) << output();

    EXPECT_EQ(run({"config", "set", "speed=langsam"}).exitCode, 0) << output();
    EXPECT_EQ(run({"config", "get"}).exitCode, 0) << output();
    EXPECT_NE(cli->out().find("Geschwindigkeit: langsam"), std::string::npos) << output();

    const std::uint64_t before = sim->requestCount(DriveMode::Application);
    EXPECT_EQ(run({"monitor", "--seconds", "1"}).exitCode, 0) << output();
    // One poll every 50 ms for a second, however the loopback's scheduling falls.
    EXPECT_GE(sim->requestCount(DriveMode::Application) - before, 10u);
    EXPECT_NE(cli->out().find("VERR_AUS position=10"), std::string::npos) << output();
}

TEST_F(NetworkDrive, UpdatesTheFirmwareExactlyAndWritesBothDumps)
{
    serve();
    const FirmwareContents firmware = testFirmwareContents();
    ASSERT_EQ(run(updateCommand()).exitCode, 0) << output() << server->log();

    EXPECT_NE(cli->err().find("Firmware wurde erfolgreich übertragen"), std::string::npos) << output();
    EXPECT_EQ(sim->flash().bytes, expectedFlash(driveFlash, firmware.flash, kWords).bytes);
    EXPECT_EQ(sim->eeprom().bytes, expectedEeprom(driveEeprom, firmware.eeprom, true).bytes);
    EXPECT_EQ(sim->mode(), DriveMode::Application);
    const std::optional<HexDumpContent> dump = readHexDump(scratch.path() / "dumps" / "fwdump.hex");
    const std::optional<HexDumpContent> patched = readHexDump(scratch.path() / "dumps" / "fwdump_mod.hex");
    ASSERT_TRUE(dump && patched);
    EXPECT_TRUE(dump->wellFormed && patched->wellFormed);
    const auto& flashRecords = dump->dataByType.at(0x00);
    EXPECT_TRUE(std::equal(flashRecords.begin(), flashRecords.end(), firmware.flash.bytes.begin(),
                           firmware.flash.bytes.end()));
    const EepromImage carried = expectedEeprom(driveEeprom, firmware.eeprom, true);
    EXPECT_EQ(patched->dataByType.at(0x0A),
              std::vector<std::uint8_t>(carried.bytes.begin(), carried.bytes.end()));
}

TEST_F(NetworkDrive, ASecondClientIsRefusedByTheServerAndToldSo)
{
    serve();
    const std::unique_ptr<CliProcess> holder = start({"monitor", "--seconds", "3"});
    ASSERT_TRUE(eventually([&] { return sim->requestCount(DriveMode::Application) > 2; }, 5s))
        << holder->err();

    EXPECT_EQ(run({"identify"}).exitCode, 3) << output();
    EXPECT_NE(cli->err().find("com-port not opend"), std::string::npos) << output();
    // ser2net says why in a line of text, unless its reset of the connection overtook the line.
    const std::string& err = cli->err();
    EXPECT_NE(err.find("hat die Verbindung beim Öffnen beendet"), std::string::npos) << output();
    EXPECT_TRUE(err.find("Er meldet: \"Port already in use\"") != std::string::npos ||
                err.find("beim Öffnen beendet, ohne einen Grund zu melden.") != std::string::npos)
        << output();
    EXPECT_EQ(holder->waitForEnd(kRunBound).value_or(ProcessEnd{}).exitCode, 0) << holder->err();
}

TEST_F(NetworkDrive, AServerWithoutTheComPortOptionIsAPortError)
{
    Ser2netSetup plainTelnet;
    plainTelnet.comPort = false;
    serve(plainTelnet);
    EXPECT_EQ(run({"identify"}).exitCode, 3) << output();
    EXPECT_NE(cli->err().find("lehnt die Telnet-Option COM-PORT (RFC 2217) ab"), std::string::npos)
        << output();
    EXPECT_TRUE(sim->requests().empty()) << "nothing reached the drive";
}

TEST_F(NetworkDrive, AServerThatIsNotThereIsAPortErrorWithItsReason)
{
    serve();
    const std::string url = server->url();
    server->end();
    cli = std::make_unique<CliProcess>(kCliProgram, std::vector<std::string>{"--port", url, "identify"},
                                       scratch.path());
    EXPECT_EQ(cli->waitForEnd(kRunBound).value_or(ProcessEnd{}).exitCode, 3) << output();
    EXPECT_NE(cli->err().find("keine Verbindung zu " + url.substr(10) + ": Connection refused"),
              std::string::npos)
        << output();
}

TEST_F(NetworkDrive, SeveralDrivesMixNetworkAndLocalPorts)
{
    serve();
    DriveSimulatorOptions local;
    local.version = "L07";
    DriveSimulator localDrive(local);
    ASSERT_TRUE(localDrive.start()) << localDrive.lastError();

    cli = std::make_unique<CliProcess>(kCliProgram,
                                       std::vector<std::string>{"--port", server->url(), "--port",
                                                                localDrive.slavePath(), "--port",
                                                                server->url(), "identify"},
                                       scratch.path());
    EXPECT_EQ(cli->waitForEnd(kRunBound).value_or(ProcessEnd{}).exitCode, 2) << output();
    EXPECT_NE(cli->err().find("port given twice: " + server->url()), std::string::npos) << output();

    EXPECT_EQ(run({"--port", localDrive.slavePath(), "identify"}).exitCode, 0) << output();
    EXPECT_NE(cli->out().find("V21"), std::string::npos) << output();
    EXPECT_NE(cli->out().find("L07"), std::string::npos) << output();
}

// The server behind a relay that holds every byte each way for as long as a server down the hall,
// across a site, across a country and across a continent would.
class NetworkDriveFarAway : public NetworkDrive, public ::testing::WithParamInterface<int> {
protected:
    void serveFarAway()
    {
        serve();
        relay = std::make_unique<DelayRelay>(server->port(), std::chrono::milliseconds(GetParam()));
    }

    ProcessEnd runFar(std::vector<std::string> command)
    {
        command.insert(command.begin(), {"--port", "rfc2217://127.0.0.1:" + std::to_string(relay->port())});
        const auto start = std::chrono::steady_clock::now();
        cli = std::make_unique<CliProcess>(kCliProgram, command, scratch.path());
        const ProcessEnd end = cli->waitForEnd(kRunBound).value_or(ProcessEnd{});
        took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        return end;
    }

    std::unique_ptr<DelayRelay> relay;
    std::chrono::milliseconds took{0};
};

TEST_P(NetworkDriveFarAway, ConnectsReadsAndWritesTheConfigurationAndPolls)
{
    serveFarAway();
    EXPECT_EQ(runFar({"identify"}).exitCode, 0) << output();
    EXPECT_EQ(cli->out(), "V21\n");
    std::cout << "identify at " << GetParam() << " ms each way: " << took.count() << " ms\n";

    EXPECT_EQ(runFar({"config", "set", "speed=langsam"}).exitCode, 0) << output();
    EXPECT_EQ(runFar({"config", "get"}).exitCode, 0) << output();
    EXPECT_NE(cli->out().find("Geschwindigkeit: langsam"), std::string::npos) << output();

    const std::uint64_t before = sim->requestCount(DriveMode::Application);
    EXPECT_EQ(runFar({"monitor", "--seconds", "1"}).exitCode, 0) << output();
    EXPECT_GE(sim->requestCount(DriveMode::Application) - before, 3u);
    EXPECT_NE(cli->out().find("VERR_AUS position=10"), std::string::npos) << output();
}

TEST_P(NetworkDriveFarAway, ACutOnTheWayEndsAsAnUnpluggedAdapterAndTheNextConnectSucceeds)
{
    serveFarAway();
    const std::uint64_t before = sim->requestCount(DriveMode::Application);
    const std::string url = "rfc2217://127.0.0.1:" + std::to_string(relay->port());
    CliProcess monitor(kCliProgram, {"--port", url, "monitor", "--seconds", "20"}, scratch.path());
    ASSERT_TRUE(eventually([&] { return sim->requestCount(DriveMode::Application) >= before + 5; }, 20s))
        << monitor.err();
    relay->cut();
    const ProcessEnd end = monitor.waitForEnd(kRunBound).value_or(ProcessEnd{});
    // The cut is a lost line: exit code 3, the box as for a time-out, the server's end under it.
    EXPECT_EQ(end.exitCode, 3) << monitor.err();
    EXPECT_NE(monitor.err().find("Timeout\n  Der Server "), std::string::npos) << monitor.err();

    EXPECT_EQ(runFar({"identify"}).exitCode, 0) << output() << server->log();
}

INSTANTIATE_TEST_SUITE_P(RoundTrips, NetworkDriveFarAway, ::testing::Values(1, 5, 20, 50),
                         [](const ::testing::TestParamInfo<int>& oneWay) {
                             return std::to_string(oneWay.param) + "msEachWay";
                         });

// A whole update makes two round trips per bootloader request: behind 20 ms and more each way it
// takes longer than a test may (the benchmark measures those).
class NetworkUpdateFarAway : public NetworkDriveFarAway {};

TEST_P(NetworkUpdateFarAway, UpdatesExactly)
{
    serveFarAway();
    EXPECT_EQ(runFar(updateCommand()).exitCode, 0) << output();
    std::cout << "update at " << GetParam() << " ms each way: " << took.count() << " ms\n";
    EXPECT_EQ(sim->flash().bytes, expectedFlash(driveFlash, testFirmwareContents().flash, kWords).bytes);
    EXPECT_EQ(sim->eeprom().bytes, expectedEeprom(driveEeprom, testFirmwareContents().eeprom, true).bytes);
    EXPECT_EQ(sim->mode(), DriveMode::Application);
}

INSTANTIATE_TEST_SUITE_P(RoundTrips, NetworkUpdateFarAway, ::testing::Values(1, 5),
                         [](const ::testing::TestParamInfo<int>& oneWay) {
                             return std::to_string(oneWay.param) + "msEachWay";
                         });

// Each run closes the port and the next opens it again at once: the server must have let the last
// one go by then, however far it is.
class NetworkDriveAcrossAContinent : public NetworkDriveFarAway {};

TEST_P(NetworkDriveAcrossAContinent, TenIdentifiesInARowAllSucceed)
{
    serveFarAway();
    for (int run = 1; run <= 10; ++run) {
        SCOPED_TRACE("identify " + std::to_string(run));
        EXPECT_EQ(runFar({"identify"}).exitCode, 0) << output() << server->log();
    }
}

INSTANTIATE_TEST_SUITE_P(RoundTrips, NetworkDriveAcrossAContinent, ::testing::Values(50),
                         [](const ::testing::TestParamInfo<int>& oneWay) {
                             return std::to_string(oneWay.param) + "msEachWay";
                         });

// Where the connection is cut: the number of requests the drive has had in a mode by then, in this
// run.
struct DropCase {
    const char* name;
    std::vector<std::string> command;
    DriveMode mode;
    std::uint64_t requestsBefore;
    int exitCode;
    const char* message;
};

// The same end as an unplugged adapter in each phase: the phase's box (the drive's time-out box, or
// the bootloader's failure of the step that was cut off) with the lost line's exit code.
const DropCase kDrops[] = {
    {"ConnectSequence", {"config", "get"}, DriveMode::Application, 3, 3, "Timeout"},
    {"ConfigurationWrite",
     {"config", "set", "speed=langsam", "duration=5"},
     DriveMode::Application,
     13,
     3,
     "Timeout"},
    {"Polling", {"monitor", "--seconds", "20"}, DriveMode::Application, 30, 3, "Timeout"},
    {"FirmwareUpdate", {}, DriveMode::Bootloader, 100, 3, "Flash-Erase fehlgeschlagen"},
};

// A drive at the line's real speed behind a USB-serial adapter's latency, so every phase lasts long
// enough for the server to be cut off in its midst.
class NetworkDriveOnTheWire : public NetworkDrive, public ::testing::WithParamInterface<DropCase> {
protected:
    NetworkDriveOnTheWire()
    {
        options.wire.throttle = true;
        options.wire.adapterLatency = 16ms;
    }
};

// The lines of a run's boxes and states, without the reasons under them, which name the device, and
// without the count of requests asked again, which depends on the moment the line went.
std::vector<std::string> boxLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        if (!line.empty() && !line.starts_with("  ") && !line.starts_with("requests asked again")) {
            lines.push_back(line);
        }
        start = end + 1;
    }
    return lines;
}

// How one run through a cut ended.
struct CutEnd {
    std::optional<int> exitCode;
    std::vector<std::string> boxes;
    std::string text;
};

TEST_P(NetworkDriveOnTheWire, AConnectionDroppedInAnyPhaseEndsAsAnUnpluggedAdapterDoes)
{
    const DropCase& drop = GetParam();
    const std::vector<std::string> command = drop.command.empty() ? updateCommand() : drop.command;
    // Cuts the line once the drive has had its requests: the adapter unplugged, or the server
    // ended.
    const auto cutRun = [&](const std::string& device, const std::function<void()>& cut) {
        sim->setMode(DriveMode::Application);
        const std::uint64_t before = sim->requestCount(drop.mode);
        std::vector<std::string> arguments{"--port", device};
        arguments.insert(arguments.end(), command.begin(), command.end());
        CliProcess process(kCliProgram, arguments, scratch.path());
        const bool reached =
            eventually([&] { return sim->requestCount(drop.mode) >= before + drop.requestsBefore; }, 20s);
        cut();
        const std::optional<ProcessEnd> end = process.waitForEnd(kRunBound);
        const std::string text = process.out() + process.err();
        return CutEnd{reached && end ? end->exitCode : std::nullopt, boxLines(process.err()), text};
    };

    const std::string unpluggedDevice = sim->slavePath();
    const CutEnd unplugged = cutRun(unpluggedDevice, [&] { sim->hangUp(); });
    ASSERT_TRUE(sim->start()) << sim->lastError();
    serve();
    const CutEnd dropped = cutRun(server->url(), [&] { server->end(); });

    EXPECT_EQ(unplugged.exitCode, drop.exitCode) << unplugged.text;
    EXPECT_NE(unplugged.text.find(drop.message), std::string::npos) << unplugged.text;
    EXPECT_EQ(dropped.exitCode, unplugged.exitCode) << dropped.text;
    EXPECT_EQ(dropped.boxes, unplugged.boxes) << dropped.text << "\n---\n" << unplugged.text;
    // The reason under the box names the cause, and nothing is asked of a dead line.
    EXPECT_NE(unplugged.text.find("\n  Die Verbindung über " + unpluggedDevice), std::string::npos)
        << unplugged.text;
    const std::string serverName = server->url().substr(std::string_view("rfc2217://").size());
    EXPECT_NE(dropped.text.find("\n  Der Server " + serverName + " hat die Verbindung beendet."),
              std::string::npos)
        << dropped.text;
    for (const CutEnd* end : {&unplugged, &dropped}) {
        EXPECT_EQ(end->text.find("Verify"), std::string::npos) << end->text;
        EXPECT_EQ(end->text.find("Bootloader-Suche"), std::string::npos) << end->text;
        EXPECT_EQ(end->text.find("firmware update DATEI"), std::string::npos) << end->text;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPhase, NetworkDriveOnTheWire, ::testing::ValuesIn(kDrops),
                         [](const ::testing::TestParamInfo<DropCase>& phase) {
                             return std::string(phase.param.name);
                         });

} // namespace
} // namespace zelvano::test
