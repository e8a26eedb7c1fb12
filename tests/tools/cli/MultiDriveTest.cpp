#include "MultiDriveFixture.h"

#include "link/DriveCommands.h"
#include "link/PortDiscovery.h"
#include "tools/cli/Summary.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

namespace zelvano::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string kDemo = (std::filesystem::path(ZELVANO_DEMO_FIRMWARE_DIR) / "demo.bin").string();
// Bootloader requests of an update of a programmed drive: the info, five EEPROM reads, the read of
// the start words and 248 erases come before the first flash write.
constexpr std::uint64_t kFirstFlashWrite = 256;
constexpr auto kFrameReaderPause = std::chrono::milliseconds(150);
constexpr const char* kTransferred = "Firmware wurde erfolgreich übertragen";
constexpr const char* kNotTransferred = "Firmware wurde nicht übertragen";

std::vector<QJsonObject> logLines(const std::filesystem::path& path)
{
    std::vector<QJsonObject> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
        lines.push_back(document.object());
    }
    return lines;
}

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

class SeveralDrivesTest : public MultiDriveTest {
protected:
    void SetUp() override
    {
        MultiDriveTest::SetUp();
        passwordFile = writeFile("password.txt", "vexlo\n").string();
    }

    std::vector<std::string> update() const
    {
        return {"firmware",   "update",
                kDemo,        "--password-file",
                passwordFile, "--yes",
                "--dump-dir", (scratch / "dumps").string(),
                "--log",      (scratch / "run.log").string()};
    }

    std::string passwordFile;
};

TEST_F(SeveralDrivesTest, FailingDrivesEndInTheirOwnPhaseWhileTheOthersAreUpdatedAndASecondRunMendsThem)
{
    addDrives(4);
    DriveSimulator& good = drive(0);
    DriveSimulator& silent = drive(1);
    DriveSimulator& silentAtWrite = drive(2);
    DriveSimulator& verifyMismatch = drive(3);
    DriveSimulator& badCable = drive(4);
    silent.setSilent(true);
    silent.setBootloaderSilent(true);
    silentAtWrite.silenceFromRequest(DriveMode::Bootloader, kFirstFlashWrite);
    verifyMismatch.setVerifyMismatch(true);
    badCable.corruptReplyToRequest(DriveMode::Bootloader, kFirstFlashWrite);

    const CliRunResult first = runOnAll(update());
    EXPECT_EQ(first.exitCode, 10) << first.err;
    std::map<std::string, SummaryRow> rows = summaryRows(first.out);
    ASSERT_EQ(rows.size(), 5u) << first.out;
    EXPECT_EQ(rows[good.slavePath()].exitCode, 0);
    EXPECT_EQ(rows[good.slavePath()].result, kTransferred);
    EXPECT_EQ(rows[good.slavePath()].retries, "retries 0");
    // A reply spoilt on the way is asked for again, and the summary shows the bad line.
    EXPECT_EQ(rows[badCable.slavePath()].exitCode, 0);
    EXPECT_EQ(rows[badCable.slavePath()].retries, "retries 1");
    EXPECT_EQ(badCable.flash().bytes, good.flash().bytes);
    EXPECT_EQ(rows[silent.slavePath()].retries, "retries 0");
    EXPECT_EQ(rows[good.slavePath()].versionBefore, "V21");
    EXPECT_EQ(rows[good.slavePath()].versionAfter, "V21");
    EXPECT_EQ(rows[silent.slavePath()].exitCode, 9);
    EXPECT_EQ(rows[silent.slavePath()].result, "Bootloader nicht gefunden");
    EXPECT_EQ(rows[silent.slavePath()].versionBefore, "-");
    EXPECT_EQ(rows[silentAtWrite.slavePath()].exitCode, 10);
    EXPECT_EQ(rows[silentAtWrite.slavePath()].result, kNotTransferred);
    EXPECT_EQ(rows[verifyMismatch.slavePath()].exitCode, 10);
    EXPECT_EQ(rows[verifyMismatch.slavePath()].result, kNotTransferred);
    EXPECT_THAT(first.err, HasSubstr(verifyMismatch.slavePath() + ": Bootloader: Verify Fehlgeschlagen\n"));
    EXPECT_THAT(first.out, HasSubstr("2 of 5 drives succeeded\n"));
    // One question and one password for all of them.
    EXPECT_EQ(occurrences(first.err, "Firmware-File ist gültig"), 1u);

    EXPECT_EQ(good.mode(), DriveMode::Application);
    EXPECT_EQ(silent.mode(), DriveMode::Application);
    EXPECT_EQ(silentAtWrite.mode(), DriveMode::Bootloader);
    EXPECT_EQ(verifyMismatch.mode(), DriveMode::Bootloader);
    // Each drive's patched dump lies in a folder of its own; the file's dump once above them.
    EXPECT_TRUE(std::filesystem::exists(scratch / "dumps" / "fwdump.hex"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch / "dumps"),
                            std::filesystem::directory_iterator()),
              6);

    for (const std::size_t failed : {1u, 2u, 3u}) {
        drive(failed).clearFaults();
    }
    // The silent drive's frame reader still holds the start of a bootloader request that came while
    // it was silent; it drops it after a pause of 100 ms.
    std::this_thread::sleep_for(kFrameReaderPause);
    const CliRunResult second = runOn({1, 2, 3}, update());

    EXPECT_EQ(second.exitCode, 0) << second.err;
    rows = summaryRows(second.out);
    for (const std::size_t failed : {1u, 2u, 3u}) {
        EXPECT_EQ(rows[drive(failed).slavePath()].exitCode, 0) << failed;
        EXPECT_EQ(drive(failed).mode(), DriveMode::Application) << failed;
        EXPECT_EQ(drive(failed).flash().bytes, good.flash().bytes) << failed;
        EXPECT_EQ(drive(failed).eeprom().bytes, good.eeprom().bytes) << failed;
    }

    const std::vector<QJsonObject> log = logLines(scratch / "run.log");
    ASSERT_EQ(log.size(), 8u);
    int loggedRetries = 0;
    for (const QJsonObject& line : log) {
        loggedRetries += line["retries"].toInt(-100);
        EXPECT_EQ(line["operation"].toString(), "firmware update");
        EXPECT_EQ(line["firmwareFile"].toString(), "demo.bin");
        EXPECT_EQ(line["firmwareSha256"].toString().size(), 64);
        EXPECT_TRUE(line["serialNumber"].isNull());
        EXPECT_TRUE(line["time"].toString().endsWith('Z'));
    }
    EXPECT_EQ(log.back()["exitCode"].toInt(), 0);
    // The bad cable's one retry; the drive that fell silent at a write tried it once more; the
    // drive whose verify differs was asked again until two replies agreed.
    EXPECT_EQ(loggedRetries, 3);
}

TEST_F(SeveralDrivesTest, ConfigSetLeavesEachDriveWithTheWrittenRecordAndItsOwnOtherValues)
{
    addDrives(2);
    const std::uint8_t ownSignals[] = {0x01, 0x12, 0x1B};
    for (std::size_t i = 0; i < driveCount(); ++i) {
        drive(i).setParameter(parameter::AcousticSignals, ownSignals[i]);
    }
    const CliRunResult result = runOnAll({"config", "set", "speed=langsam", "duration=36", "tilt=120"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    for (std::size_t i = 0; i < driveCount(); ++i) {
        EXPECT_EQ(drive(i).parameter(parameter::Speed), 1u) << i;
        EXPECT_EQ(drive(i).parameter(parameter::VentilationDuration), 21600u) << i;
        EXPECT_EQ(drive(i).parameter(parameter::TiltWidth), 87u) << i;
        EXPECT_EQ(drive(i).parameter(parameter::AcousticSignals), ownSignals[i]) << i;
        EXPECT_EQ(summaryRows(result.out)[drive(i).slavePath()].result,
                  "Die Konfiguration wurde erfolgreich übertragen");
    }
}

TEST_F(SeveralDrivesTest, ConfigGetJsonGivesOneDocumentWithEveryDrivesConfiguration)
{
    addDrives(1);
    drive(1).setVersion("V22");
    const CliRunResult result = runOnAll({"config", "get", "--json"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    QJsonParseError error{};
    const QJsonObject document =
        QJsonDocument::fromJson(QByteArray::fromStdString(result.out), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << result.out;
    const QJsonArray drives = document["drives"].toArray();
    ASSERT_EQ(drives.size(), 2);
    EXPECT_EQ(drives[0].toObject()["port"].toString().toStdString(), drive(0).slavePath());
    EXPECT_EQ(drives[0].toObject()["configuration"].toObject()["softwareVersion"].toString(), "V21");
    EXPECT_EQ(drives[1].toObject()["configuration"].toObject()["softwareVersion"].toString(), "V22");
    EXPECT_EQ(drives[1].toObject()["configuration"].toObject()["tiltMillimetres"].toInt(), 96);
    EXPECT_EQ(document["exitCode"].toInt(), 0);
}

// A drive done with its output lost must not hide a drive that failed, nor pass for success.
TEST(SummaryExitCode, DoneWithOutputLostRanksBelowEveryFailure)
{
    const auto codeOf = [](std::vector<cli::ExitCode> codes) {
        std::vector<cli::DriveReport> reports(codes.size());
        for (std::size_t i = 0; i < codes.size(); ++i) {
            reports[i].exitCode = codes[i];
        }
        return cli::summaryExitCode(reports);
    };
    using cli::ExitCode;
    EXPECT_EQ(codeOf({ExitCode::Success, ExitCode::OutputLost}), ExitCode::OutputLost);
    EXPECT_EQ(codeOf({ExitCode::OutputLost, ExitCode::Verify, ExitCode::Success}), ExitCode::Verify);
    EXPECT_EQ(codeOf({ExitCode::Port, ExitCode::OutputLost}), ExitCode::Port);
    EXPECT_EQ(codeOf({ExitCode::Success, ExitCode::Success}), ExitCode::Success);
}

// A drive's version may hold any byte: the summary and the record still parse, each byte read as
// the Latin-1 character it stands for.
TEST_F(SeveralDrivesTest, VersionsWithBytesAboveAsciiLeaveEveryDocumentValid)
{
    addDrives(1);
    drive(0).setVersion("\xB5\xE9");
    drive(1).setVersion("\xC3\xA9");
    const std::filesystem::path record = scratch / "run.log";
    const CliRunResult summary = runOnAll({"identify", "--json", "--log", record.string()});
    EXPECT_EQ(summary.exitCode, 0) << summary.err;
    QJsonParseError error{};
    const QJsonObject document =
        QJsonDocument::fromJson(QByteArray::fromStdString(summary.out), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << summary.out;
    const QJsonArray drives = document["drives"].toArray();
    ASSERT_EQ(drives.size(), 2);
    EXPECT_EQ(drives[0].toObject()["versionBefore"].toString(), QString::fromLatin1("\xB5\xE9"));
    EXPECT_EQ(drives[1].toObject()["versionAfter"].toString(), QString::fromLatin1("\xC3\xA9"));
    const std::vector<QJsonObject> log = logLines(record);
    ASSERT_EQ(log.size(), 2u);
    std::set<QString> logged;
    for (const QJsonObject& line : log) {
        logged.insert(line["versionBefore"].toString());
    }
    EXPECT_EQ(logged, (std::set{QString::fromLatin1("\xB5\xE9"), QString::fromLatin1("\xC3\xA9")}));

    const CliRunResult configuration = runOn({0}, {"config", "get", "--json"});
    EXPECT_EQ(configuration.exitCode, 0) << configuration.err;
    const QJsonObject values =
        QJsonDocument::fromJson(QByteArray::fromStdString(configuration.out), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << configuration.out;
    EXPECT_EQ(values["softwareVersion"].toString(), QString::fromLatin1("\xB5\xE9"));
}

TEST_F(SeveralDrivesTest, TheExitCodeIsTheHighestAnyDriveEndedWith)
{
    addDrives(2);
    drive(1).setStatusErrorOnParameter(parameter::Speed);
    drive(2).setSilent(true);
    const CliRunResult result = runOnAll({"identify", "--log", (scratch / "run.log").string()});
    EXPECT_EQ(result.exitCode, 5) << result.err;
    std::map<std::string, SummaryRow> rows = summaryRows(result.out);
    EXPECT_EQ(rows[drive(0).slavePath()].exitCode, 0);
    EXPECT_EQ(rows[drive(1).slavePath()].result, "Fehler bei Übertragung");
    EXPECT_EQ(rows[drive(2).slavePath()].exitCode, 4);
    EXPECT_EQ(rows[drive(2).slavePath()].result, "Timeout");
    const std::vector<QJsonObject> log = logLines(scratch / "run.log");
    ASSERT_EQ(log.size(), 3u);
    for (const QJsonObject& line : log) {
        EXPECT_EQ(line["operation"].toString(), "identify");
        EXPECT_TRUE(line["firmwareFile"].isNull());
    }
}

TEST_F(SeveralDrivesTest, QuietLeavesOnlyTheSummaryAndVerboseNamesTheDriveOnEveryTraceLine)
{
    addDrives(1);
    const CliRunResult quiet = runOnAll({"identify", "-q"});
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(summaryRows(quiet.out).size(), 2u) << quiet.out;

    const CliRunResult verbose = runOnAll({"identify", "-v"});
    EXPECT_EQ(verbose.exitCode, 0) << verbose.err;
    for (std::size_t i = 0; i < driveCount(); ++i) {
        EXPECT_THAT(verbose.err, ::testing::ContainsRegex(drive(i).slavePath() + ": [0-9]+\\.[0-9]{3} > 3F"))
            << verbose.err;
    }
}

// Drives of different bootloaders: the one whose start words were erased by an earlier, cut-off
// update finds no copy of its own and is not touched; the other keeps its copy for later runs.
TEST_F(SeveralDrivesTest, EachDriveKeepsItsStartWordsAndOneWithErasedWordsAndNoCopyEndsWithNine)
{
    addDrives(1);
    drive(1).setApplicationWords(7680);
    drive(1).setMode(DriveMode::Bootloader);
    FlashImage erased = drive(1).flash();
    std::fill_n(erased.bytes.begin(), 8, std::uint8_t{0xFF});
    drive(1).setFlash(erased);

    const CliRunResult result = runOnAll(update());
    EXPECT_EQ(result.exitCode, 9) << result.err;
    std::map<std::string, SummaryRow> rows = summaryRows(result.out);
    EXPECT_EQ(rows[drive(0).slavePath()].exitCode, 0) << result.out;
    EXPECT_EQ(rows[drive(1).slavePath()].exitCode, 9) << result.out;
    EXPECT_EQ(rows[drive(1).slavePath()].result, "Startwörter des Geräts gelöscht, keine Kopie bekannt");
    EXPECT_EQ(drive(1).flash().bytes, erased.bytes);
    std::size_t copies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(stateFolder())) {
        copies += entry.path().extension() == ".txt" ? 1 : 0;
    }
    EXPECT_EQ(copies, 1u);
}

TEST_F(SeveralDrivesTest, TheMasterResetQuestionIsPutOnceAndCancelTouchesNoDrive)
{
    addDrives(1);
    CliRunResult result = runOnAll({"action", "master-reset"});
    EXPECT_EQ(result.exitCode, 11);
    EXPECT_EQ(occurrences(result.err, "eingekuppelt"), 1u);
    EXPECT_TRUE(drive(0).requests().empty());
    EXPECT_TRUE(drive(1).requests().empty());

    result = runOnAll({"action", "master-reset", "--yes"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(occurrences(result.err, "eingekuppelt"), 1u);
    for (std::size_t i = 0; i < driveCount(); ++i) {
        const std::vector<SimulatedRequest> requests = drive(i).requests();
        const bool reset = std::any_of(requests.begin(), requests.end(), [](const SimulatedRequest& r) {
            return r.command == command::Action &&
                   r.payload == std::vector<std::uint8_t>{action::MasterReset};
        });
        EXPECT_TRUE(reset) << i;
    }
}

TEST_F(SeveralDrivesTest, WrongCommandLinesAreUsageErrorsBeforeAnyPortOpens)
{
    addDrives(1);
    const std::string path = drive(0).slavePath();
    const std::filesystem::path link = scratch / "drive-link";
    std::filesystem::create_symlink(path, link);
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {"one port twice", {"--port", path, "--port", path, "identify"}, "port given twice"},
        {"one port spelt twice", {"--port", path, "--port", "/dev/./" + path.substr(5), "identify"}, "twice"},
        {"one port and a link to it", {"--port", path, "--port", link.string(), "identify"}, "twice"},
        {"a command for one drive",
         {"--port", path, "--port", drive(1).slavePath(), "monitor", "--seconds", "1"},
         "serves one drive"},
        {"a value out of range",
         {"--port", path, "--port", drive(1).slavePath(), "config", "set", "tilt=200"},
         "tilt"},
    };
    for (const Case& c : cases) {
        const CliRunResult result = runWithoutPort(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.name;
        EXPECT_THAT(result.err, HasSubstr(c.message)) << c.name;
        EXPECT_TRUE(drive(0).requests().empty()) << c.name;
        EXPECT_TRUE(drive(1).requests().empty()) << c.name;
    }
}

TEST_F(SeveralDrivesTest, AllDrivesTakesEveryDriveAdapterDiscoveryFinds)
{
    addDrives(1);
    devices.list.devices = {
        {"DRIVE0001", kFtdiVendorId, PortAddress{"pts-a", drive(0).slavePath()}},
        {"OTHER0002", kFtdiVendorId, PortAddress{"pts-x", "/dev/null-not-a-drive"}},
        {"DRIVE0003", kFtdiVendorId, PortAddress{"pts-b", drive(1).slavePath()}},
    };
    const CliRunResult result = runWithoutPort({"--all-drives", "identify"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::map<std::string, SummaryRow> rows = summaryRows(result.out);
    ASSERT_EQ(rows.size(), 2u) << result.out;
    EXPECT_EQ(rows[drive(0).slavePath()].serialNumber, "DRIVE0001");
    EXPECT_EQ(rows[drive(1).slavePath()].serialNumber, "DRIVE0003");
    EXPECT_THAT(result.err, HasSubstr(drive(1).slavePath() + " DRIVE0003: "));
}

} // namespace
} // namespace zelvano::test
