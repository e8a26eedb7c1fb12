#include "system/support/UpdateFixture.h"

#include <algorithm>

namespace zelvano::test {
namespace {

using Texts = std::vector<std::string>;
constexpr std::uint16_t kWords = 7936;
constexpr std::uint16_t kErasedWord = 0x3FFF;
constexpr std::uint8_t kEraseCommand = 0x03;

const Texts kSuccessStatus{"Bootloader...",           "Bootloader: Erase Flash",
                           "Bootloader: Write Flash", "Bootloader: Write EEPROM",
                           "Bootloader: OK",          "Getrennt"};

class WholeUpdate : public UpdateTest {};

TEST_F(WholeUpdate, ProgramsFlashAndEepromStartsTheDriveAndEndsDisconnected)
{
    startDrive();
    EXPECT_EQ(endOf(rig->run(firmwareFile)), Ended::done()) << callsText();

    EXPECT_EQ(rig->host.messages, Texts{"Firmware wurde erfolgreich übertragen"});
    EXPECT_EQ(rig->host.statusTexts, kSuccessStatus);
    EXPECT_EQ(firstDifference(sim->flash().bytes, expectedFlash(driveFlash, firmware.flash, kWords).bytes),
              "");
    EXPECT_EQ(firstDifference(sim->eeprom().bytes, expectedEeprom(driveEeprom, firmware.eeprom, true).bytes),
              "");
    EXPECT_EQ(sim->mode(), DriveMode::Application);
    EXPECT_FALSE(rig->port.isOpen());
    EXPECT_FALSE(rig->exchange.connected());
    EXPECT_EQ(rig->host.caption, "Verbinden");
    EXPECT_TRUE(rig->host.connectEnabled);
    EXPECT_FALSE(rig->host.progressVisible);
    EXPECT_FALSE(rig->host.driveControlsEnabled);
}

TEST_F(WholeUpdate, ReportsProgressOfEraseWriteAndEeprom)
{
    startDrive();
    ASSERT_EQ(endOf(rig->run(firmwareFile)), Ended::done()) << callsText();

    const std::vector<int> erase = rig->host.progressDuring("Bootloader: Erase Flash");
    const std::vector<int> write = rig->host.progressDuring("Bootloader: Write Flash");
    ASSERT_EQ(erase.size(), 1 + UpdateRequests::kBlocks);
    EXPECT_EQ(erase.front(), 0);
    EXPECT_EQ(erase.back(), 100);
    EXPECT_TRUE(std::is_sorted(erase.begin(), erase.end()));
    ASSERT_EQ(write.size(), UpdateRequests::kBlocks);
    EXPECT_EQ(write.front(), 0);
    EXPECT_EQ(write.back(), 99);
    EXPECT_TRUE(std::is_sorted(write.begin(), write.end()));
    std::vector<int> eeprom;
    for (int chunk = 0; chunk < 16; ++chunk) {
        eeprom.push_back(chunk * 16 * 100 / 256);
    }
    EXPECT_EQ(rig->host.progressDuring("Bootloader: Write EEPROM"), eeprom);
    EXPECT_EQ(eeprom.back(), 93);
}

TEST_F(WholeUpdate, WritesBothDumpsWithTheirRecords)
{
    startDrive();
    ASSERT_EQ(endOf(rig->run(firmwareFile)), Ended::done()) << callsText();

    const std::optional<HexDumpContent> dump = readHexDump(scratch.path() / "fwdump.hex");
    const std::optional<HexDumpContent> patched = readHexDump(scratch.path() / "fwdump_mod.hex");
    ASSERT_TRUE(dump && patched);
    for (const HexDumpContent* content : {&*dump, &*patched}) {
        EXPECT_TRUE(content->wellFormed);
        EXPECT_EQ(content->records, 1024 + 16);
        EXPECT_EQ(content->endRecords, 2);
    }
    const auto& flashRecords = dump->dataByType.at(0x00);
    EXPECT_TRUE(std::equal(flashRecords.begin(), flashRecords.end(), firmware.flash.bytes.begin(),
                           firmware.flash.bytes.end()));
    EXPECT_EQ(dump->dataByType.at(0x0A),
              std::vector<std::uint8_t>(firmware.eeprom.bytes.begin(), firmware.eeprom.bytes.end()));

    // The patched image as it went to the drive: the drive's words 0-3, the relocated start words.
    FlashImage image = firmware.flash;
    std::copy_n(firmware.flash.bytes.begin(), 8, image.bytes.begin() + 2 * (kWords - 4));
    image.bytes[2 * (kWords - 5)] = 0x8A;
    image.bytes[2 * (kWords - 5) + 1] = 0x01;
    std::copy_n(driveFlash.bytes.begin(), 8, image.bytes.begin());
    const auto& patchedFlash = patched->dataByType.at(0x00);
    EXPECT_TRUE(std::equal(patchedFlash.begin(), patchedFlash.end(), image.bytes.begin(), image.bytes.end()));
    const EepromImage carried = expectedEeprom(driveEeprom, firmware.eeprom, true);
    EXPECT_EQ(patched->dataByType.at(0x0A),
              std::vector<std::uint8_t>(carried.bytes.begin(), carried.bytes.end()));
}

TEST_F(WholeUpdate, SynchronisesWithOneOrTwoBytesPerRequest)
{
    startDrive();
    ASSERT_EQ(endOf(rig->run(firmwareFile)), Ended::done()) << callsText();

    const std::vector<int> sync = syncBytesPerFrame(rig->port.written);
    // The info request goes out without synchronising; every other one waits for its echo.
    ASSERT_EQ(sync.size(), UpdateRequests::kRun);
    EXPECT_LE(*std::max_element(sync.begin(), sync.end()), 3);
    EXPECT_LE(std::count_if(sync.begin(), sync.end(), [](int n) { return n > 1; }), 5);
}

// A drive left in its bootloader does not answer the probe: its own cells are kept when its
// EEPROM carries the product tag (it was programmed before), the file's go in unchanged when blank.
struct SilentApplicationCase {
    const char* name;
    bool blankEeprom;
    bool carryOver;
    std::vector<std::uint8_t> eepromReadAddresses;
};

class DriveInBootloader : public UpdateTest, public ::testing::WithParamInterface<SilentApplicationCase> {};

TEST_P(DriveInBootloader, CarriesTheDrivesCellsOverOnlyFromAProgrammedEeprom)
{
    DriveSimulatorOptions options;
    options.startInBootloader = true;
    options.blankEeprom = GetParam().blankEeprom;
    startDrive(options);
    EXPECT_EQ(endOf(rig->run(firmwareFile)), Ended::done()) << callsText();

    std::vector<std::uint8_t> readAddresses;
    for (const SimulatedRequest& request : sim->requests()) {
        if (request.mode == DriveMode::Bootloader && request.command == 0x05) {
            readAddresses.push_back(request.payload.at(0));
        }
    }
    // The EEPROM read back after its write, chunk by chunk, follows the reads before the erase.
    std::vector<std::uint8_t> expectedReads = GetParam().eepromReadAddresses;
    for (unsigned address = 0; address < EepromImage::kSize; address += 16) {
        expectedReads.push_back(static_cast<std::uint8_t>(address));
    }
    EXPECT_EQ(readAddresses, expectedReads);
    EXPECT_EQ(sim->requestCount(DriveMode::Application), 0u);
    EXPECT_EQ(firstDifference(sim->eeprom().bytes,
                              expectedEeprom(driveEeprom, firmware.eeprom, GetParam().carryOver).bytes),
              "");
    EXPECT_EQ(firstDifference(sim->flash().bytes, expectedFlash(driveFlash, firmware.flash, kWords).bytes),
              "");
    EXPECT_EQ(sim->mode(), DriveMode::Application);
}

INSTANTIATE_TEST_SUITE_P(
    Eeproms, DriveInBootloader,
    ::testing::Values(SilentApplicationCase{"Programmed", false, true, {0xF7, 0xFD, 0x23, 0x20, 0x24, 0x04}},
                      SilentApplicationCase{"Blank", true, false, {0xF7}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(WholeUpdate, VerifyMismatchErasesTheTopBlockAgainAndLeavesTheDriveInItsBootloader)
{
    startDrive();
    sim->setVerifyMismatch(true);
    EXPECT_EQ(endOf(rig->run(firmwareFile)), Ended::failed(FailureKind::NotTransferred)) << callsText();

    EXPECT_EQ(rig->host.messages, Texts{"Firmware wurde nicht übertragen"});
    const Texts& status = rig->host.statusTexts;
    ASSERT_GE(status.size(), 2u);
    EXPECT_EQ(Texts(status.end() - 2, status.end()),
              (Texts{"Bootloader: Verify Fehlgeschlagen", "Getrennt"}));
    const std::vector<SimulatedRequest> requests = sim->requests();
    ASSERT_FALSE(requests.empty());
    const SimulatedRequest& last = requests.back();
    EXPECT_EQ(last.command, kEraseCommand);
    EXPECT_EQ(last.payload, (std::vector<std::uint8_t>{(kWords - 32) & 0xFF, (kWords - 32) >> 8, 0, 0, 4}));
    const FlashImage flash = sim->flash();
    for (std::size_t word = kWords - 32; word < kWords; ++word) {
        EXPECT_EQ(wordAt(flash, word), kErasedWord) << word;
    }
    EXPECT_EQ(sim->eeprom().bytes, driveEeprom.bytes);
    EXPECT_EQ(sim->mode(), DriveMode::Bootloader);
    EXPECT_FALSE(rig->port.isOpen());
    EXPECT_EQ(rig->host.caption, "Verbinden");
    EXPECT_TRUE(rig->host.connectEnabled);
    EXPECT_FALSE(rig->host.progressVisible);
}

// An update cut off after it erased the first block leaves the drive without its jump into the
// bootloader. A retry in the same window puts back the words it read before; a retry that never
// saw them must not erase anything, or the drive could not be reached after its next reset.
TEST_F(WholeUpdate, RetryAfterTheStartWordsWereErasedPutsBackTheWordsReadBefore)
{
    startDrive();
    ASSERT_EQ(endOf(rig->run(firmwareFile)), Ended::done()) << callsText();
    const FlashImage good = sim->flash();
    cutOffAfterTheFirstErase();

    EXPECT_EQ(endOf(rig->run(firmwareFile)), Ended::done()) << callsText();
    EXPECT_EQ(firstDifference(sim->flash().bytes, good.bytes), "");
}

// A program started anew remembers nothing: the copy kept in the state folder by the run that
// read the words is what puts them back.
TEST_F(WholeUpdate, RetryInANewProgramPutsBackTheWordsAnEarlierRunKept)
{
    startDrive();
    ASSERT_EQ(endOf(rig->run(firmwareFile)), Ended::done()) << callsText();
    const FlashImage good = sim->flash();
    cutOffAfterTheFirstErase();

    rig = std::make_unique<UpdateRig>(sim->slavePath(), scratch.path());
    EXPECT_EQ(endOf(rig->run(firmwareFile)), Ended::done()) << callsText();
    EXPECT_EQ(firstDifference(sim->flash().bytes, good.bytes), "");
}

// Words kept for another bootloader, or none at all, must not be written: the update stops before
// erasing, with a box that says what happened instead of a failed read.
TEST_F(WholeUpdate, RetryWithoutAFittingCopyOfTheStartWordsStopsBeforeErasing)
{
    startDrive();
    ASSERT_EQ(endOf(rig->run(firmwareFile)), Ended::done()) << callsText();
    const FlashImage cutOff = cutOffAfterTheFirstErase();
    sim->setApplicationWords(kWords - 32);

    for (const bool stateFolderEmptied : {false, true}) {
        SCOPED_TRACE(stateFolderEmptied ? "no copy at all" : "copy of another bootloader");
        if (stateFolderEmptied) {
            std::filesystem::remove_all(*rig->folders.stateFolder);
            sim->setApplicationWords(kWords);
        }
        rig = std::make_unique<UpdateRig>(sim->slavePath(), scratch.path());
        EXPECT_EQ(endOf(rig->run(firmwareFile)), Ended::failed(FailureKind::StartWordsUnknown))
            << callsText();
        ASSERT_EQ(rig->host.messages.size(), 1u);
        EXPECT_EQ(rig->host.messages[0].rfind("Startwörter des Geräts gelöscht, keine Kopie bekannt", 0), 0u);
        EXPECT_EQ(firstDifference(sim->flash().bytes, cutOff.bytes), "");
        EXPECT_EQ(sim->mode(), DriveMode::Bootloader);
        EXPECT_EQ(rig->host.status, "Bootloader: Erase Flash");
        EXPECT_TRUE(rig->host.connectEnabled);
    }
}

// What the EEPROM holds after its write is read back: a byte the drive kept wrong fails the update
// as a verify mismatch does, with its own detail, and the drive stays in its bootloader.
TEST_F(WholeUpdate, AnEepromThatReadsBackOtherwiseFailsLikeAVerifyMismatch)
{
    startDrive();
    sim->setEepromWriteFlaw(0x42);
    ASSERT_EQ(endOf(rig->run(firmwareFile)), Ended::failed(FailureKind::NotTransferred)) << callsText();

    const std::string box = "message Firmware wurde nicht übertragen / Das EEPROM enthält nach dem Schreiben "
                            "andere Werte als die Firmware.";
    EXPECT_TRUE(std::any_of(rig->host.calls.begin(), rig->host.calls.end(),
                            [&box](const RecordingHost::Call& call) { return call.text.rfind(box, 0) == 0; }))
        << callsText();
    EXPECT_NE(std::find(rig->host.statusTexts.begin(), rig->host.statusTexts.end(),
                        "Bootloader: Verify Fehlgeschlagen"),
              rig->host.statusTexts.end());
    EXPECT_EQ(sim->mode(), DriveMode::Bootloader);

    sim->setEepromWriteFlaw(std::nullopt);
    ASSERT_EQ(endOf(rig->run(firmwareFile)), Ended::done()) << callsText();
    EXPECT_EQ(sim->mode(), DriveMode::Application);
}

// A restart request lost on the line leaves the drive in its application: the next round of the
// search probes it again, after the pause in which it drops the partial frame the abandoned info
// request began, and restarts it.
TEST_F(WholeUpdate, ARestartRequestLostOnTheLineIsSentAgainInTheSearchsNextRound)
{
    startDrive();
    sim->ignoreRequest(DriveMode::Application, 2);
    // The drive's pause is one of the wall clock.
    rig->clock.setFactor(1);
    ASSERT_EQ(endOf(rig->run(firmwareFile)), Ended::done()) << callsText();

    std::vector<std::uint8_t> applicationCommands;
    for (const SimulatedRequest& request : sim->requests()) {
        if (request.mode == DriveMode::Application && request.intact) {
            applicationCommands.push_back(request.command);
        }
    }
    EXPECT_EQ(applicationCommands, (std::vector<std::uint8_t>{0x3F, 0x41, 0x3F, 0x41}));
    EXPECT_EQ(sim->flash().bytes, expectedFlash(driveFlash, firmware.flash, kWords).bytes);
    EXPECT_EQ(rig->host.statusTexts.front(), "Bootloader...");
}

// A reported application area that is no whole number of blocks inside the flash is no bootloader
// answer: nothing may be erased.
class ApplicationWordsOutOfRange : public UpdateTest, public ::testing::WithParamInterface<std::uint16_t> {};

TEST_P(ApplicationWordsOutOfRange, EndsAsBootloaderNotFoundWithNothingErased)
{
    startDrive();
    sim->setApplicationWords(GetParam());
    EXPECT_EQ(endOf(rig->run(firmwareFile)), Ended::failed(FailureKind::BootloaderNotFound)) << callsText();

    EXPECT_EQ(rig->host.messages, Texts{"Bootloader nicht gefunden"});
    // Four info requests over the search's three rounds.
    EXPECT_EQ(bootloaderCommands(), std::vector<std::uint8_t>(4, 0x00));
    EXPECT_EQ(sim->flash().bytes, driveFlash.bytes);
    EXPECT_EQ(rig->host.status, "Getrennt");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ApplicationWordsOutOfRange, ::testing::Values(0, 16, 7940, 8224, 0xFFE0));

} // namespace
} // namespace zelvano::test
