/*
 * Runs the command line tool against a simulated drive and a replaceable list of serial devices,
 * then compares exit code, standard output and error text. The run helper lets the tool reach the
 * simulator's port, while runWithoutPort leaves the choice of a port to the arguments and to
 * discovery. What discovery finds is set in devices.list and its use is counted in
 * devices.listings; sim takes the faults and records the requests that reach it. Several runs in
 * one test share this state, so loops that judge a single run reset what they look at first.
 */
#include "CliFixture.h"
#include "link/DriveCommands.h"
#include "link/PortDiscovery.h"

#include <sstream>

namespace zelvano::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The device path is derived from the name, so "ttyUSB0" stands for "/dev/ttyUSB0". An empty
// serial number with vendor 0 plays a port that has no USB identity.
PortDevice adapter(const std::string& serial, std::uint16_t vendor, const std::string& name)
{
    return PortDevice{serial, vendor, PortAddress{name, "/dev/" + name}};
}

TEST_F(CliTest, PortsListsTheExtraDeviceThenDriveAdaptersWithSerialNumbers)
{
    // A drive adapter needs both marks. FT12345 has the FTDI vendor but no DRIVE serial number,
    // DRIVE0043 has the serial number but vendor 0x1234, so only DRIVE0042 may be listed.
    devices.list.devices = {adapter("FT12345", kFtdiVendorId, "ttyUSB0"),
                            adapter("DRIVE0042", kFtdiVendorId, "ttyUSB1"),
                            adapter("DRIVE0043", 0x1234, "ttyACM0")};
    const CliRunResult result = run({"ports"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The simulator's port is not in the device list, so its path serves as name and device alike,
    // and "-" fills the column of the unknown serial number.
    EXPECT_EQ(result.out,
              sim.slavePath() + "\t" + sim.slavePath() + "\t-\nttyUSB1\t/dev/ttyUSB1\tDRIVE0042\n");
}

TEST_F(CliTest, PortsFallsBackToEveryFtdiAdapterAndReportsAnEmptyList)
{
    // The lower-case "drive7" must not count as a drive's serial number. If it did, ttyUSB4 would
    // be listed alone; since nothing matches, both FTDI adapters appear.
    devices.list.devices = {adapter("FT1", kFtdiVendorId, "ttyUSB3"),
                            adapter("drive7", kFtdiVendorId, "ttyUSB4")};
    CliRunResult result = runWithoutPort({"ports", "--json"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "[{\"name\": \"ttyUSB3\", \"device\": \"/dev/ttyUSB3\", \"serialNumber\": \"FT1\"}, "
              "{\"name\": \"ttyUSB4\", \"device\": \"/dev/ttyUSB4\", \"serialNumber\": \"drive7\"}]\n");

    // With no device at all the run ends in the port exit code 3 and standard output stays empty.
    devices.list.devices.clear();
    result = runWithoutPort({"ports"});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.out, "");
}

TEST_F(CliTest, WithoutADrivePortTheSerialDevicesAndTheWayToNameOneAreShown)
{
    // Neither device has the FTDI vendor, so the fallback to other FTDI adapters finds nothing
    // either and the error has to list what is there.
    devices.list.devices = {adapter("", 0, "ttyS4"), adapter("X1", 0x1234, "ttyACM2")};
    // A command that needs a drive and the one that only lists ports must explain the lack of an
    // adapter in the same words.
    for (const std::vector<std::string>& command : {std::vector<std::string>{"identify"}, {"ports"}}) {
        SCOPED_TRACE(command.front());
        const CliRunResult result = runWithoutPort(command);
        EXPECT_EQ(result.exitCode, 3);
        EXPECT_THAT(result.err, HasSubstr("keine davon ein Antriebsadapter"));
        EXPECT_THAT(result.err, HasSubstr("/dev/ttyS4 (kein FTDI-Adapter)\n"));
        EXPECT_THAT(result.err, HasSubstr("/dev/ttyACM2 (kein FTDI-Adapter)\n"));
        EXPECT_THAT(result.err, HasSubstr("zelvano-cli --port /dev/ttyUSB0 identify"));
    }
    EXPECT_THAT(runWithoutPort({"identify"}).err, HasSubstr("COM-Port Fehler\n"));
}

TEST_F(CliTest, PortsJsonGivesADeviceWithoutSerialNumberAsNull)
{
    const CliRunResult result = run({"ports", "--json"});
    // The missing serial number is a bare null here, not the "-" of the plain listing, so a reader
    // of the JSON cannot take it for a real number.
    EXPECT_EQ(result.out, "[{\"name\": " + ("\"" + sim.slavePath() + "\"") + ", \"device\": \"" +
                              sim.slavePath() + "\", \"serialNumber\": null}]\n");
}

// The version comes with the connect's first reply; a connect that fails after it is no answer.
TEST_F(CliTest, IdentifyPrintsNothingWhenTheConnectFailsAfterTheVersion)
{
    // The refused read comes after the version has arrived, so the tool already holds a printable
    // answer when the run fails with exit code 5.
    sim.setStatusErrorOnParameter(parameter::Speed);
    const CliRunResult result = run({"identify"});
    EXPECT_EQ(result.exitCode, 5) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, HasSubstr("Fehler bei Übertragung"));
}

TEST_F(CliTest, IdentifyPrintsTheVersionOfOneToThreeCharactersAndEndsTheConnection)
{
    for (const char* version : {"Q7x", "A1", "A"}) {
        SCOPED_TRACE(version);
        sim.setVersion(version);
        // Requests of the previous version's run would otherwise still be at the front of the
        // record and hide how this run began.
        sim.clearRequests();
        const CliRunResult result = run({"identify"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, std::string(version) + "\n");
        const std::vector<std::string> seen = requestsSeen();
        // Calling front or back on an empty vector is undefined, so the test stops here if no
        // request arrived.
        ASSERT_FALSE(seen.empty());
        // Whatever is read in between, 3F has to open the exchange and 43 has to close it.
        EXPECT_EQ(seen.front(), "3F");
        EXPECT_EQ(seen.back(), "43");
    }
    // The simulator still reports "A", the last version set by the loop.
    const CliRunResult json = run({"identify", "--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_EQ(json.out, "{\"softwareVersion\": \"A\", \"failure\": null}\n");
}

// One failure of each class the drive link can end in, with the box the window would show. The
// hint for a drive left in its bootloader comes only when the drive answers there.
TEST_F(CliTest, LinkFailuresEndInTheirExitCodes)
{
    struct Case {
        const char* name;
        std::function<void(DriveSimulator&)> fault;
        int exitCode;
        const char* message;
        bool hinted;
    };
    // The silent drive and the one in its bootloader both end in "Timeout" with code 4, so the
    // hint is the only thing that tells them apart. Where a message spans two lines, the match
    // also pins the reason directly under the box.
    const Case cases[] = {
        {"silent drive", [](DriveSimulator& s) { s.setSilent(true); }, 4, "Timeout\n", false},
        {"drive in its bootloader", [](DriveSimulator& s) { s.setMode(DriveMode::Bootloader); }, 4,
         "Timeout\n", true},
        {"not the drive", [](DriveSimulator& s) { s.setEcho(true); }, 4, "Drive Antwortet nicht\n", false},
        {"refused read", [](DriveSimulator& s) { s.setStatusErrorOnParameter(parameter::Speed); }, 5,
         "Fehler bei Übertragung\n  Der Antrieb lehnt das Lesen von Parameter 0x14 (Geschwindigkeit) ab "
         "(Status 1).\n",
         false},
        {"bad checksum", [](DriveSimulator& s) { s.setBadChecksumOnParameter(parameter::CycleCounter); }, 5,
         "falsche Prüfsumme\n  Die Antwort auf das Lesen von Parameter 0x1D (Zyklenzähler) kam beschädigt an",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a drive without faults in its application. The mode is set as well
        // because one case changes the mode itself, and the new fault must come after both resets.
        sim.clearFaults();
        sim.setMode(DriveMode::Application);
        c.fault(sim);
        const CliRunResult result = run({"config", "get"});
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_THAT(result.err, HasSubstr(c.message));
        EXPECT_EQ(result.out, "");
        // The hint is compared as a flag so that a hint shown without need fails the test just as
        // a missing one does.
        const bool hinted =
            result.err.find("firmware update DATEI\" stellt ihn wieder her") != std::string::npos;
        EXPECT_EQ(hinted, c.hinted) << result.err;
    }
    sim.setMode(DriveMode::Application);
}

TEST_F(CliTest, APortThatDoesNotOpenIsAPortFailure)
{
    // The path lies in the scratch folder and is not created, so opening it has to fail.
    const std::string missing = (scratch / "no-such-tty").string();
    const CliRunResult result = runWithoutPort({"--port", missing, "identify"});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_THAT(result.err, HasSubstr("com-port not opend"));
    EXPECT_THAT(result.err, HasSubstr("COM-Port Fehler\n"));
}

// Discovery walks every serial device of the system: a command whose --port names the drive needs
// none, until the port does not open or a list is asked for.
TEST_F(CliTest, ANamedPortIsOpenedWithoutDiscoveryUnlessItFailsOrAListIsAskedFor)
{
    devices.list.devices = {adapter("DRIVE0042", kFtdiVendorId, "ttyUSB1")};
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        bool lists;
    };
    // The last two cases name a port that works and must still list the devices, because they ask
    // for more than that one drive.
    const Case cases[] = {
        {"identify", {"--port", sim.slavePath(), "identify"}, false},
        {"config get", {"--port", sim.slavePath(), "config", "get"}, false},
        {"config set", {"--port", sim.slavePath(), "config", "set", "tilt=80"}, false},
        {"a port that does not open", {"--port", (scratch / "no-such-tty").string(), "identify"}, true},
        {"no --port", {"identify"}, true},
        {"ports", {"--port", sim.slavePath(), "ports"}, true},
        {"all drives", {"--port", sim.slavePath(), "--all-drives", "identify"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter runs on across runs, so it is set to zero to judge this command alone.
        devices.listings = 0;
        (void)runWithoutPort(c.arguments);
        // Only whether discovery ran is checked, not how often. The run's own result is dropped,
        // since the listed adapter need not exist on the machine.
        EXPECT_EQ(devices.listings > 0, c.lists);
    }
}

TEST_F(CliTest, TheLinesAddedToTheWindowsTextsSpeakGermanAsTheWindowDoes)
{
    devices.list.devices = {adapter("", 0, "ttyS4")};
    const std::string missingPassword = (scratch / "none.txt").string();
    // The elements of a braced list are evaluated from left to right. The run that silences the
    // simulator stands last, so the runs before it still meet a drive that answers.
    const std::vector<CliRunResult> runs = {
        runWithoutPort({"identify"}),
        run({"action", "master-reset"}),
        run({"firmware", "check", scratch.string(), "--password-file", missingPassword}),
        run({"firmware", "check", (std::filesystem::path(ZELVANO_DEMO_FIRMWARE_DIR) / "demo.bin").string(),
             "--password-file", missingPassword}),
        [this] {
            sim.setSilent(true);
            return run({"identify"});
        }(),
    };
    for (const CliRunResult& result : runs) {
        std::istringstream lines(result.err);
        for (std::string line; std::getline(lines, line);) {
            // The system's own reason for a failed call is its text, not the tool's.
            const std::string own = line.substr(0, line.rfind(": No such file"));
            // The short words carry spaces on both sides so that German words containing them do
            // not match, as "vor" contains "or".
            for (const char* english :
                 {" the ", " not ", " no ", "cannot", " is ", " or ", "Cancel", "serial"}) {
                EXPECT_EQ(own.find(english), std::string::npos) << line;
            }
        }
    }
}

TEST_F(CliTest, UsageErrorsAndHelp)
{
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* shown;
    };
    // In "-qx" the error names -x alone, so bundled short options are judged one by one.
    // "--seconds 2" and "--seconds=3" count as the same option given twice.
    const Case cases[] = {
        {{}, 2, "no command given"},
        {{"fly"}, 2, "unknown command"},
        {{"config"}, 2, "config needs a sub-command"},
        {{"firmware", "flash", "f.bin"}, 2, "unknown command: firmware flash"},
        {{"monitor", "--yes"}, 2, "monitor does not take --yes"},
        {{"ports", "--yes"}, 2, "ports does not take --yes"},
        {{"monitor", "--all-drives"}, 2, "monitor does not take --all-drives"},
        {{"firmware", "check", "f.bin", "--dump-dir", "d"}, 2, "firmware check does not take --dump-dir"},
        {{"monitor", "--seconds", "2", "--seconds=3"}, 2, "--seconds given twice"},
        {{"identify", "-qx"}, 2, "unknown option: -x"},
        {{"action"}, 2, "wrong number of operands"},
        {{"firmware", "check"}, 2, "wrong number of operands"},
        {{"identify", "--nonsense"}, 2, "unknown option: --nonsense"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const CliRunResult result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_THAT(result.err, HasSubstr(c.shown));
        EXPECT_THAT(result.err, HasSubstr("usage: zelvano-cli"));
        // The error, the usage and where the whole help is; not the whole help.
        EXPECT_THAT(result.err, HasSubstr("see zelvano-cli "));
        EXPECT_THAT(result.err, Not(HasSubstr("Exit codes")));
        // The record is not cleared between cases, so a request sent by any earlier one would show
        // here too. A wrong command line has to be refused before the drive is spoken to.
        EXPECT_TRUE(sim.requests().empty());
    }
    // Help wins over the missing operands of "config set" and goes to standard output with exit
    // code 0, unlike the usage errors above.
    const CliRunResult help = run({"config", "set", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_THAT(help.out, HasSubstr("duration=MINUTES (1..60)"));
    EXPECT_TRUE(sim.requests().empty());
}

} // namespace
} // namespace zelvano::test
