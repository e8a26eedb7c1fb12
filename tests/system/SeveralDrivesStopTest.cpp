/*
 * Interrupts a two-drive firmware update and checks that each drive ends in the way its own
 * progress demands. The test waits until both drives have reached the wanted stage, sends SIGINT,
 * and then compares three accounts of the run: the exit code with the notice on the error output,
 * the JSON summary, and what the simulators received and hold in flash.
 */
#include "CliProcess.h"
#include "StopChecks.h"
#include "sim/DriveSimulator.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>
#include <fstream>
#include <memory>

namespace zelvano::test {
namespace {

using namespace std::chrono_literals;

const std::filesystem::path kCliProgram = ZELVANO_CLI_PROGRAM;
const std::filesystem::path kDemoFile = std::filesystem::path(ZELVANO_DEMO_FIRMWARE_DIR) / "demo.bin";

// One zelvano-cli process updating two drives: the first erases slowly, the second is sent into a
// bootloader that never answers, so it is still looking for it when the signal comes.
TEST(SeveralDrivesStop, ASignalLetsTheErasingDriveFinishAndStopsTheOneStillWaitingForItsBootloader)
{
    ScratchFolder scratchFolder;
    const std::filesystem::path scratch = scratchFolder.path();
    DriveSimulatorOptions slowErase;
    // Stretches the block operations so that the first drive is still at work when the signal
    // arrives.
    slowErase.bootTimings.eraseBlock = 4ms;
    slowErase.bootTimings.writeBlock = 4ms;
    DriveSimulator erasing(slowErase);
    DriveSimulator waiting;
    ASSERT_TRUE(erasing.start()) << erasing.lastError();
    ASSERT_TRUE(waiting.start()) << waiting.lastError();
    waiting.setBootloaderSilent(true);
    // Copied before the process starts, as the baseline for showing that this drive was left
    // untouched.
    const FlashImage originalFlash = waiting.flash();
    const std::filesystem::path password = scratch / "pw.txt";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the program reads it.
    std::ofstream(password) << "vexlo\n";

    CliProcess cli(kCliProgram,
                   {"--port", erasing.slavePath(), "--port", waiting.slavePath(), "firmware", "update",
                    kDemoFile.string(), "--yes", "--json", "--password-file", password.string(), "--dump-dir",
                    scratch.string()},
                   scratch);
    ASSERT_TRUE(cli.started());
    // Without the first condition the signal could come before the erase, and without the second
    // before the other drive was being sought in its bootloader.
    ASSERT_TRUE(eventually(
        [&] {
            return countRequests(erasing, DriveMode::Bootloader, kEraseRequest) > 0 &&
                   waiting.requestCount(DriveMode::Bootloader) > 0;
        },
        10s))
        << cli.err();
    cli.signal(SIGINT);

    const std::optional<ProcessEnd> end = cli.waitForEnd(60s);
    ASSERT_TRUE(end.has_value()) << cli.err();
    // SIGINT is 2, so the code is 130. It is an exit code, so the process ended by itself and was
    // not killed by the signal.
    EXPECT_EQ(end->exitCode, std::optional<int>(128 + SIGINT)) << cli.err();
    const std::string err = cli.err();
    ASSERT_NE(err.find(kUninterruptibleNotice), std::string::npos) << err;
    // First and last occurrence are the same place. The assertion before it is needed, since two
    // failed searches would compare equal as well.
    EXPECT_EQ(err.find(kUninterruptibleNotice), err.rfind(kUninterruptibleNotice))
        << "the notice is said once";

    const QJsonObject summary = QJsonDocument::fromJson(QByteArray::fromStdString(cli.out())).object();
    const QJsonArray drives = summary["drives"].toArray();
    ASSERT_EQ(drives.size(), 2) << cli.out();
    // The entries are expected in the order of the --port arguments.
    EXPECT_EQ(drives[0].toObject()["exitCode"].toInt(), 0) << cli.out();
    EXPECT_EQ(drives[0].toObject()["result"].toString(), "Firmware wurde erfolgreich übertragen");
    EXPECT_TRUE(drives[0].toObject()["versionAfter"].isString()) << "the record is not cut short";
    EXPECT_EQ(drives[1].toObject()["exitCode"].toInt(), 128 + SIGINT) << cli.out();
    EXPECT_EQ(drives[1].toObject()["result"].toString(), "abgebrochen");
    EXPECT_EQ(err.find("Bootloader nicht gefunden"), std::string::npos) << "stopped, not given up: " << err;
    // One finished and one stopped drive make the whole run count as stopped.
    EXPECT_EQ(summary["exitCode"].toInt(), 128 + SIGINT);

    // The drive may need a moment after the process has ended to be back in its application.
    EXPECT_TRUE(eventually([&] { return erasing.mode() == DriveMode::Application; }, 2s));
    EXPECT_EQ(countRequests(waiting, DriveMode::Bootloader, kEraseRequest), 0u);
    EXPECT_TRUE(waiting.flash().bytes == originalFlash.bytes);
    EXPECT_TRUE(portIsFree(erasing));
    EXPECT_TRUE(portIsFree(waiting));
    erasing.stop();
    waiting.stop();
}

} // namespace
} // namespace zelvano::test
