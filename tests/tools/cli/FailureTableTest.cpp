/*
 * Drives the whole tool through a table of faults and checks that exit code, error text, log entry
 * and the drive's final mode tell the same story. For each case the simulator is reset, the fault
 * is set, commandLine builds the arguments with a log file of its own, and the last log line is
 * then read back with field. A separate test follows the messages of the bootloader search. The
 * simulator lives on across the cases, so the reset at the start of each round is what keeps them
 * independent.
 */
#include "CliFixture.h"

#include "link/DriveCommands.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace zelvano::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono_literals;

const std::filesystem::path kDemoFolder = ZELVANO_DEMO_FIRMWARE_DIR;
// Objects in one file are initialised in the order they are written, so this line must stay below
// kDemoFolder, which it reads.
const std::string kDemo = (kDemoFolder / "demo.bin").string();
const std::string kHint = "\"zelvano-cli firmware update DATEI\" stellt ihn wieder her";
constexpr const char* kStays =
    "Der Antrieb bleibt in seinem Bootloader; das nächste \"Firmware-Update\" stellt ihn wieder her.";

enum class Command { Identify, ConfigGet, Update, DamagedUpdate };

// One way a run can fail: the fault, the command it meets, and what the run must then say: its
// exit code, the box's first line, the line under it (empty: none may say more than the hint
// rules allow) and the failure's name in the log; and what the drive is afterwards.
struct FailureCase {
    const char* name;
    std::function<void(DriveSimulator&)> fault;
    Command command;
    int exitCode;
    // A null box marks a run that succeeds, as with the drive that is only slow to start; its
    // failure is then null as well and the log must say so.
    const char* box;
    // Several lines may be given, separated by line breaks; each is looked for by itself.
    std::string secondLine;
    const char* failure;
    DriveMode driveAfter;
};

// clang-format off
const FailureCase kCases[] = {
    {"silent drive", [](DriveSimulator& s) { s.setSilent(true); }, Command::Identify,
     4, "Timeout", "", "timeout", DriveMode::Application},
    {"drive in its bootloader", [](DriveSimulator& s) { s.setMode(DriveMode::Bootloader); }, Command::Identify,
     4, "Timeout", kHint, "timeout", DriveMode::Bootloader},
    {"echoed commands", [](DriveSimulator& s) { s.setEcho(true); }, Command::ConfigGet,
     4, "Drive Antwortet nicht", "", "not-the-drive", DriveMode::Application},
    {"refused parameter", [](DriveSimulator& s) { s.setStatusErrorOnParameter(parameter::TiltWidth); },
     Command::ConfigGet, 5, "Fehler bei Übertragung",
     "Der Antrieb lehnt das Lesen von Parameter 0x16 (Kippweite) ab (Status 1).", "status-error",
     DriveMode::Application},
    {"every request refused", [](DriveSimulator& s) { s.setStatusErrorOnEveryRequest(true); }, Command::Identify,
     5, "Fehler bei Übertragung", "Der Antrieb lehnt die Kennung ab (Status 1).", "status-error",
     DriveMode::Application},
    {"damaged reply", [](DriveSimulator& s) { s.setBadChecksumOnParameter(parameter::CycleCounter); },
     Command::ConfigGet, 5, "falsche Prüfsumme",
     "Die Antwort auf das Lesen von Parameter 0x1D (Zyklenzähler) kam beschädigt an", "checksum",
     DriveMode::Application},
    {"over-long reply", [](DriveSimulator& s) { s.setOverlongReplyOnParameter(parameter::CurrentLimit); },
     Command::ConfigGet, 5, "Overflow",
     "Die Antwort auf das Lesen von Parameter 0x20 (Strombegrenzung) ist länger als erlaubt", "overflow",
     DriveMode::Application},
    {"drive still starting", [](DriveSimulator& s) { s.setIdentifyDelay(300ms); }, Command::Identify,
     0, nullptr, "", nullptr, DriveMode::Application},
    {"line cut (adapter unplugged)", [](DriveSimulator& s) { s.cutLineAfterBytes(20); }, Command::ConfigGet,
     3, "Timeout", "ist abgerissen", "line-lost", DriveMode::Application},
    {"silent bootloader", [](DriveSimulator& s) { s.setBootloaderSilent(true); }, Command::Update,
     9, "Bootloader nicht gefunden", "", "bootloader-not-found", DriveMode::Bootloader},
    {"damaged bootloader replies", [](DriveSimulator& s) { s.setBootloaderCrcErrors(true); }, Command::Update,
     9, "Bootloader nicht gefunden", "", "bootloader-not-found", DriveMode::Bootloader},
    {"verify mismatch", [](DriveSimulator& s) { s.setVerifyMismatch(true); }, Command::Update,
     10, "Firmware wurde nicht übertragen",
     std::string("Die Prüfsummen des Antriebs stimmen nicht mit der geschriebenen Firmware überein.\n") + kStays,
     "not-transferred", DriveMode::Bootloader},
    {"damaged file", [](DriveSimulator&) {}, Command::DamagedUpdate,
     6, "ungültige Firmwaredatei", "Der Flash-Abschnitt endet vor seinem letzten Byte: Die Datei ist abgeschnitten.",
     "invalid-file", DriveMode::Application},
};
// clang-format on

class FailureTable : public CliTest {
protected:
    // The password file is written for every command, though only the two updates use it. Both
    // updates carry --yes, so no confirmation is needed.
    std::vector<std::string> commandLine(Command command, const std::string& log)
    {
        const std::string password = writeFile("password.txt", "vexlo\n").string();
        switch (command) {
        case Command::Identify:
            return {"--log", log, "identify"};
        case Command::ConfigGet:
            return {"--log", log, "config", "get"};
        case Command::Update:
            return {"--log", log, "firmware", "update", kDemo, "--password-file", password, "--yes"};
        case Command::DamagedUpdate:
            return {"--log",           log,      "firmware", "update", cutCopyOfTheDemo(),
                    "--password-file", password, "--yes"};
        }
        // Each enumerator returns above; this line only gives the function a value for anything
        // else.
        return {};
    }

    std::string cutCopyOfTheDemo() const
    {
        std::ifstream in(kDemo, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Half of the demo file is enough to end inside the flash section, which is the damage the
        // expected reason describes.
        bytes.resize(bytes.size() / 2);
        return writeFile("cut.bin", bytes).string();
    }
};

std::string field(const std::string& line, const std::string& name)
{
    std::smatch found;
    // Group 1 takes the value as written and group 2 the inside of a quoted one. From "exitCode":
    // 4 comes 4, from "failure": "timeout" comes timeout without its quotes, and a bare null comes
    // back as the text null. Quoted values end at the first quotation mark.
    const std::regex pattern("\"" + name + "\": (null|\"([^\"]*)\"|-?[0-9]+)");
    if (!std::regex_search(line, found, pattern)) {
        return "(missing)";
    }
    return found[2].matched ? found[2].str() : found[1].str();
}

std::string lastLine(const std::filesystem::path& file)
{
    // A file that cannot be opened gives an empty string, the same as an empty log. The refused
    // file case relies on this.
    std::ifstream in(file);
    std::string line;
    std::string last;
    while (std::getline(in, line)) {
        last = line;
    }
    return last;
}

TEST_F(FailureTable, EveryFaultEndsInItsCodeBoxReasonAndNameAndTheDriveIsWhatTheyClaim)
{
    for (const FailureCase& c : kCases) {
        SCOPED_TRACE(c.name);
        sim.clearFaults();
        sim.clearRequests();
        sim.setMode(DriveMode::Application);
        // Without a port path the run would have no simulator to talk to, as can happen once a
        // case has cut the line. The start has to come before the fault, so that the fault meets a
        // working line.
        if (sim.slavePath().empty()) {
            ASSERT_TRUE(sim.start());
        }
        c.fault(sim);
        // The distance from the start of the table gives the row's index, so the third case logs
        // to log-2.jsonl. With separate files a case that logs nothing cannot pick up the line of
        // an earlier one.
        const std::filesystem::path log =
            scratch / (std::string("log-") + std::to_string(&c - kCases) + ".jsonl");
        const CliRunResult result = run(commandLine(c.command, log.string()));
        const std::string line = lastLine(log);

        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        // A file refused before any drive is touched leaves no drive's line in the log.
        const bool perDrive = c.command != Command::DamagedUpdate;
        if (perDrive) {
            EXPECT_EQ(field(line, "exitCode"), std::to_string(c.exitCode)) << line;
            // The name in the log need not match the box. The cut line shows the box "Timeout",
            // yet its code is 3 and its name "line-lost".
            EXPECT_EQ(field(line, "failure"), c.failure != nullptr ? c.failure : "null") << line;
        } else {
            EXPECT_EQ(line, "");
            EXPECT_TRUE(sim.requests().empty());
        }
        if (c.box != nullptr) {
            if (perDrive) {
                EXPECT_EQ(field(line, "result"), c.box) << line;
            }
            // The box as a line of its own: the drive's, or the run's before any drive.
            EXPECT_THAT(result.err, HasSubstr((perDrive ? std::string(": ") : std::string()) + c.box + "\n"))
                << result.err;
        }
        // Each line of the reason under the box.
        for (std::size_t from = 0; from < c.secondLine.size();) {
            // The last line has no break after it, so find returns npos and min turns that into
            // the length. For "ab\ncd" the pieces run from 0 to 2 and from 3 to 5; then from is 6
            // and the loop ends. An empty text gives no round at all.
            const std::size_t end = std::min(c.secondLine.find('\n', from), c.secondLine.size());
            EXPECT_THAT(result.err, HasSubstr(c.secondLine.substr(from, end - from))) << result.err;
            from = end + 1;
        }
        // The hint at a drive left in its bootloader stands only where the drive really is there.
        sim.clearFaults();
        const bool hinted = result.err.find(kHint) != std::string::npos;
        // Updates are left out because a drive they leave in the bootloader is described in the
        // update's own words, as kStays shows for the verify mismatch. For the other commands hint
        // and mode must agree both ways.
        EXPECT_EQ(hinted, c.command != Command::Update && sim.mode() == DriveMode::Bootloader) << result.err;
        EXPECT_EQ(sim.mode(), c.driveAfter);
    }
}

// The search for a silent bootloader takes its four attempts' time over its three rounds; each
// attempt after the first is said, so the wait shows a sign of life.
TEST_F(FailureTable, TheBootloaderSearchSaysEachAttempt)
{
    sim.setBootloaderSilent(true);
    const std::string password = writeFile("password.txt", "vexlo\n").string();
    const CliRunResult result = run({"firmware", "update", kDemo, "--password-file", password, "--yes"});
    EXPECT_EQ(result.exitCode, 9) << result.err;
    // The search for each message starts where the previous one was found, so the attempts must
    // appear in ascending order and not merely somewhere.
    std::size_t at = 0;
    for (const int attempt : {2, 3, 4}) {
        const std::string said = "Bootloader-Suche: Versuch " + std::to_string(attempt) + " von 4\n";
        const std::size_t found = result.err.find(said, at);
        EXPECT_NE(found, std::string::npos) << said << result.err;
        // After a miss the position stays where it was; npos as a start would make the remaining
        // searches fail as well and blur which message is missing.
        at = found == std::string::npos ? at : found;
    }
    EXPECT_THAT(result.err, Not(HasSubstr("Versuch 1 ")));
    EXPECT_THAT(result.err, HasSubstr("Bootloader nicht gefunden\n"));
}

} // namespace
} // namespace zelvano::test
