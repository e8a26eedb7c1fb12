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
#include <memory>
#include <sstream>
#include <thread>

namespace zelvano::test {
namespace {

using namespace std::chrono_literals;

const std::filesystem::path kCliProgram = ZELVANO_CLI_PROGRAM;
const std::filesystem::path kDemoFile = std::filesystem::path(ZELVANO_DEMO_FIRMWARE_DIR) / "demo.bin";
constexpr std::size_t kDrives = 3;
// Longer than the station takes between two looks for a drive.
constexpr auto kSeenGone = 1200ms;

std::vector<std::string> linesOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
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

// One station port, as the cable of a line's station: each drive is plugged in (its device appears
// under the port's name), updated, and unplugged (the name and the device vanish) before the next.
TEST(Station, DrivesPluggedInInTurnAreEachUpdatedOnceByOneProcess)
{
    ScratchFolder scratch;
    const std::filesystem::path port = scratch.path() / "station-port";
    const std::filesystem::path log = scratch.path() / "station.jsonl";
    const std::filesystem::path password = scratch.writeText("password.txt", "vexlo\n");
    CliProcess station(kCliProgram,
                       {"--port", port.string(), "firmware", "update", kDemoFile.string(), "--password-file",
                        password.string(), "--yes", "--watch", "--log", log.string(), "--dump-dir",
                        (scratch.path() / "dumps").string()},
                       scratch.path());
    ASSERT_TRUE(station.started());
    ASSERT_TRUE(station.waitForError("Station", 10s)) << station.err();

    std::vector<std::unique_ptr<DriveSimulator>> drives;
    for (std::size_t i = 0; i < kDrives; ++i) {
        SCOPED_TRACE(i);
        drives.push_back(std::make_unique<DriveSimulator>());
        DriveSimulator& drive = *drives.back();
        drive.setVersion("V1" + std::to_string(i));
        ASSERT_TRUE(drive.start()) << drive.lastError();
        std::filesystem::create_symlink(drive.slavePath(), port);
        ASSERT_TRUE(eventually([&] { return linesOf(log).size() == i + 1; }, 20s)) << station.err();
        std::this_thread::sleep_for(kSeenGone);
        // Served once: still there, it is not updated again.
        EXPECT_EQ(linesOf(log).size(), i + 1);
        std::filesystem::remove(port);
        drive.hangUp();
        std::this_thread::sleep_for(kSeenGone);
    }
    station.signal(SIGTERM);
    const std::optional<ProcessEnd> end = station.waitForEnd(10s);
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->exitCode, std::optional<int>(0)) << station.err();

    const std::vector<std::string> records = linesOf(log);
    ASSERT_EQ(records.size(), kDrives);
    for (std::size_t i = 0; i < kDrives; ++i) {
        SCOPED_TRACE(i);
        const QJsonObject record = QJsonDocument::fromJson(QByteArray::fromStdString(records[i])).object();
        EXPECT_EQ(record["operation"].toString(), "firmware update");
        EXPECT_EQ(record["exitCode"].toInt(-1), 0);
        EXPECT_EQ(record["versionBefore"].toString().toStdString(), "V1" + std::to_string(i));
        EXPECT_EQ(drives[i]->mode(), DriveMode::Application);
        EXPECT_EQ(drives[i]->flash().bytes, drives[0]->flash().bytes);
        EXPECT_EQ(drives[i]->eeprom().bytes[EepromImage::kProductTagAddress], EepromImage::kProductTag);
        EXPECT_EQ(drives[i]->requests().back().mode, DriveMode::Application);
    }
    const std::vector<std::string> out = linesOf(station.out());
    ASSERT_EQ(out.size(), kDrives) << station.out();
    for (const std::string& line : out) {
        EXPECT_NE(line.find("\t0\tFirmware wurde erfolgreich übertragen\t"), std::string::npos) << line;
    }
}

// A stop signal ends the station as it ends a run over several drives: a drive that has started to
// erase is updated to its end, one that has not is put back into its application; the station
// starts no drive after it and ends with the code of the drives it served.
TEST(Station, AStopSignalLetsTheDriveInWorkFinishOrPutsItBack)
{
    struct Case {
        const char* name;
        // Where the signal comes: after this text on standard error, else this long after the
        // drive was plugged in (before the station can have erased anything).
        const char* after;
        std::chrono::milliseconds delay;
        int exitCode;
        bool uninterruptible;
    };
    const Case cases[] = {
        {"while it writes", "Bootloader: Write Flash", 0ms, 0, true},
        {"before the erase", nullptr, 700ms, 128 + SIGTERM, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        const std::filesystem::path port = scratch.path() / "station-port";
        const std::filesystem::path log = scratch.path() / "station.jsonl";
        const std::filesystem::path password = scratch.writeText("password.txt", "vexlo\n");
        CliProcess station(kCliProgram,
                           {"--port", port.string(), "firmware", "update", kDemoFile.string(),
                            "--password-file", password.string(), "--yes", "--watch", "--log", log.string(),
                            "--dump-dir", (scratch.path() / "dumps").string()},
                           scratch.path());
        ASSERT_TRUE(station.waitForError("Station", 10s)) << station.err();
        DriveSimulatorOptions paced;
        paced.wire.throttle = true;
        DriveSimulator drive(paced);
        ASSERT_TRUE(drive.start()) << drive.lastError();
        std::filesystem::create_symlink(drive.slavePath(), port);
        if (c.after != nullptr) {
            ASSERT_TRUE(station.waitForError(c.after, 20s)) << station.err();
        } else {
            std::this_thread::sleep_for(c.delay);
        }
        station.signal(SIGTERM);
        const std::optional<ProcessEnd> end = station.waitForEnd(30s);
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->exitCode, std::optional<int>(c.exitCode)) << station.err();
        const std::vector<std::string> records = linesOf(log);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(
            QJsonDocument::fromJson(QByteArray::fromStdString(records[0])).object()["exitCode"].toInt(-1),
            c.exitCode);
        EXPECT_EQ(station.err().find("kann jetzt nicht abgebrochen werden") != std::string::npos,
                  c.uninterruptible);
        EXPECT_EQ(drive.mode(), DriveMode::Application);
    }
}

} // namespace
} // namespace zelvano::test
