/*
 * Runs firmware updates that are made to fail and checks what is left afterwards: the outcome, the
 * boxes, the window's state, the port and the simulated drive's memory. Each table row holds an
 * arrange step, which spoils the file or the drive after startDrive() and before the update runs,
 * and the end it must lead to. One parameterized test compares each row with what the recording
 * host, the rig and the simulator show. A separate test silences the bootloader and checks the
 * bytes sent during the search and the time it took.
 */
#include "system/support/UpdateFixture.h"

#include <algorithm>
#include <functional>

namespace zelvano::test {
namespace {

using Texts = std::vector<std::string>;
using R = UpdateRequests;

// How far an update got before it ended, as the window and the drive show it afterwards.
enum class EndsAt { Untouched, PortError, BeforeBootloader, InBootloader, Disconnected };

// Rows are filled by position, so a row that sets firstDumpWritten must write out passwordAsked
// too, and a field added in the middle would shift the values of the rows.
struct FailureCase {
    const char* name;
    // Makes the file to update from, in the scratch folder, or prepares the drive.
    std::function<void(UpdateTest&, std::filesystem::path&)> arrange;
    Ended outcome;
    Texts messages;
    std::string lastStatus; // pane 0 at the end, empty when untouched
    EndsAt endsAt;
    bool passwordAsked = true;
    // Whether fwdump.hex exists at the end. OtherProduct expects it although no request reaches
    // the drive, so the dump does not depend on contact with the drive.
    bool firstDumpWritten = false;
};

// Flips the lowest bit of one byte in an otherwise good file. The offset decides which check
// fails: 50 ends in FileRefused without a password question, 5000 in InvalidFile after one. at()
// throws for an offset past the end, so a shorter file fails the row instead of going in unspoilt.
void corruptFileByte(UpdateTest& test, std::filesystem::path& file, std::size_t offset, const char* name)
{
    std::vector<std::uint8_t> bytes = buildFirmwareFile(test.firmware);
    bytes.at(offset) ^= 0x01;
    file = test.scratch.write(name, bytes);
}

// With one try a single spoilt reply ends the request, as a reply spoilt on every try would.
void corruptBootReply(UpdateTest& test, std::uint64_t request)
{
    test.rig->bootloader.setTries(1);
    test.sim->corruptReplyToRequest(DriveMode::Bootloader, request);
}

// Rows run from the file checks through the port and the bootloader to reading, erasing and
// writing. Requests such as kFirstErase + 100 lie beyond the first of their phase, so the phase is
// already under way when it fails. An empty message list requires that no message was shown.
const std::vector<FailureCase> kFailures{
    {"FileNotFound",
     [](UpdateTest& t, std::filesystem::path& file) { file = t.scratch.path() / "missing.bin"; },
     Ended::failed(FailureKind::FileNotFound),
     {"Firmwaredatei nicht gefunden"},
     "",
     EndsAt::Untouched,
     false},
    {"DamagedUnlockSection",
     [](UpdateTest& t, std::filesystem::path& file) { corruptFileByte(t, file, 50, "unlock.bin"); },
     Ended::failed(FailureKind::FileRefused),
     {},
     "",
     EndsAt::Untouched,
     false},
    {"WrongPassword",
     [](UpdateTest& t, std::filesystem::path& file) {
         // The block is replaced before the file is built from it, so the update ends at the
         // password and not at a check for damage.
         t.firmware.unlockBlock = makeUnlockBlock(u"andere", std::array<std::uint8_t, 8>{});
         file = t.scratch.write("password.bin", buildFirmwareFile(t.firmware));
     },
     Ended::failed(FailureKind::WrongPassword),
     {"Ungültiges Passwort"},
     "",
     EndsAt::Untouched},
    {"DamagedFlashSection",
     [](UpdateTest& t, std::filesystem::path& file) { corruptFileByte(t, file, 5000, "flash.bin"); },
     Ended::failed(FailureKind::InvalidFile),
     {"ungültige Firmwaredatei"},
     "",
     EndsAt::Untouched},
    {"OtherProduct",
     [](UpdateTest& t, std::filesystem::path& file) {
         // Set in the image before the file is built, so the update gets as far as refusing the
         // product instead of ending as a damaged file.
         t.firmware.eeprom.bytes[EepromImage::kProductTagAddress] = 0xEC;
         file = t.scratch.write("other.bin", buildFirmwareFile(t.firmware));
     },
     Ended::failed(FailureKind::OtherProduct),
     {"Die Firmware ist nicht für Vexlo Drive bestimmt"},
     "",
     EndsAt::Untouched,
     true,
     true},
    {"PortError",
     [](UpdateTest& t, std::filesystem::path&) { t.sim->hangUp(); },
     Ended::failed(FailureKind::PortError),
     {"com-port not opend", "COM-Port Fehler"},
     "",
     EndsAt::PortError,
     true,
     true},
    {"BootloaderSilent",
     [](UpdateTest& t, std::filesystem::path&) { t.sim->setBootloaderSilent(true); },
     Ended::failed(FailureKind::BootloaderNotFound),
     {"Bootloader nicht gefunden"},
     "Getrennt",
     EndsAt::BeforeBootloader,
     true,
     true},
    {"EepromRead",
     [](UpdateTest& t, std::filesystem::path&) { corruptBootReply(t, R::kFirstEepromRead + 2); },
     Ended::failed(FailureKind::EepromReadFailed),
     {"EEprom-Read fehlgeschlagen"},
     "Bootloader...",
     EndsAt::InBootloader,
     true,
     true},
    {"FlashRead",
     [](UpdateTest& t, std::filesystem::path&) { corruptBootReply(t, R::kReadFlash); },
     Ended::failed(FailureKind::FlashReadFailed),
     {"Flash-Read fehlgeschlagen"},
     "Bootloader: Erase Flash",
     EndsAt::InBootloader,
     true,
     true},
    {"FlashErase",
     [](UpdateTest& t, std::filesystem::path&) { corruptBootReply(t, R::kFirstErase + 100); },
     Ended::failed(FailureKind::FlashEraseFailed),
     {"Flash-Erase fehlgeschlagen"},
     "Bootloader: Erase Flash",
     EndsAt::InBootloader,
     true,
     true},
    {"FlashWrite",
     [](UpdateTest& t, std::filesystem::path&) { corruptBootReply(t, R::kFirstWrite + 10); },
     Ended::failed(FailureKind::NotTransferred),
     {"Firmware wurde nicht übertragen"},
     "Getrennt",
     EndsAt::Disconnected,
     true,
     true},
    {"EepromWrite",
     [](UpdateTest& t, std::filesystem::path&) { corruptBootReply(t, R::kFirstEepromWrite + 3); },
     Ended::failed(FailureKind::NotTransferred),
     {"Firmware wurde nicht übertragen"},
     "Getrennt",
     EndsAt::Disconnected,
     true,
     true},
};

class FailureMessages : public UpdateTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureMessages, ShowTheirTextAndEndInTheirState)
{
    const FailureCase& failure = GetParam();
    startDrive();
    // Rows that only prepare the drive leave this path alone and update from the fixture's own
    // file.
    std::filesystem::path file = firmwareFile;
    failure.arrange(*this, file);
    EXPECT_EQ(endOf(rig->run(file)), failure.outcome) << callsText();

    const RecordingHost& host = rig->host;
    EXPECT_EQ(host.messages, failure.messages);
    EXPECT_EQ(host.status, failure.lastStatus);
    // The count is exact, so a wrong password must not lead to a second question either.
    EXPECT_EQ(std::ranges::count(host.texts(), "password"), failure.passwordAsked ? 1 : 0);
    EXPECT_EQ(std::filesystem::exists(scratch.path() / "fwdump.hex"), failure.firstDumpWritten);
    EXPECT_FALSE(host.progressVisible);
    EXPECT_FALSE(rig->exchange.connected());
    // Untouched asks for more than an unchanged drive: no request was sent and no "controls 0"
    // call was recorded. The return skips the checks below, which are for updates that got past
    // that point.
    if (failure.endsAt == EndsAt::Untouched) {
        EXPECT_EQ(sim->requests().size(), 0u);
        EXPECT_EQ(host.caption, "Verbinden");
        EXPECT_EQ(std::ranges::count(host.texts(), "controls 0"), 0);
        return;
    }
    EXPECT_EQ(host.caption, "Verbinden");
    EXPECT_TRUE(host.connectEnabled);
    EXPECT_FALSE(host.driveControlsEnabled);
    // The port stays open where the update ended in or before the bootloader, though the exchange
    // is disconnected in every row. BootloaderSilent therefore shows "Getrennt" while the port is
    // still open.
    EXPECT_EQ(rig->port.isOpen(),
              failure.endsAt != EndsAt::Disconnected && failure.endsAt != EndsAt::PortError);
    if (failure.endsAt == EndsAt::InBootloader || failure.endsAt == EndsAt::Disconnected) {
        EXPECT_EQ(sim->mode(), DriveMode::Bootloader);
    }
    // The whole status history is searched, since EepromWrite ends on "Getrennt" and its last
    // status would not tell that EEPROM writing had begun. Without that text the EEPROM must be
    // byte for byte as before.
    const auto& status = host.statusTexts;
    if (std::find(status.begin(), status.end(), "Bootloader: Write EEPROM") == status.end()) {
        EXPECT_EQ(sim->eeprom().bytes, driveEeprom.bytes);
    }
    // Chosen by outcome and not by status: FlashRead and FlashErase both end under "Bootloader:
    // Erase Flash", but only the first must leave the flash unchanged.
    if (failure.outcome == Ended::failed(FailureKind::EepromReadFailed) ||
        failure.outcome == Ended::failed(FailureKind::FlashReadFailed)) {
        EXPECT_EQ(sim->flash().bytes, driveFlash.bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FailureMessages, ::testing::ValuesIn(kFailures),
                         [](const auto& tested) { return std::string(tested.param.name); });

// The search: the probe, the restart request, the break and two info requests; then twice more a
// brief probe, the break and one info request. No longer than the five info requests after one
// probe of before.
TEST_F(UpdateTest, SilentBootloaderIsSearchedInThreeRoundsEachInfoRequestEndedByTheAbandonByte)
{
    startDrive();
    rig->clock.setFactor(5);
    sim->setBootloaderSilent(true);
    ASSERT_EQ(endOf(rig->run(firmwareFile)), Ended::failed(FailureKind::BootloaderNotFound)) << callsText();

    // The pattern includes the closing 0x0D, so an info request sent without it is not counted.
    const std::vector<std::uint8_t> info{0x0F, 0x00, 0x00, 0x00, 0x00, 0x04, 0x0D};
    const std::vector<std::uint8_t> probe{0x3F, 0x00, 0xC1};
    const std::vector<std::uint8_t>& written = rig->port.written;
    const auto count = [&written](const std::vector<std::uint8_t>& part) {
        std::size_t found = 0;
        for (auto at = written.begin();
             (at = std::search(at, written.end(), part.begin(), part.end())) != written.end(); ++at) {
            ++found;
        }
        return found;
    };
    EXPECT_EQ(count(info), 4u);
    EXPECT_EQ(count(probe), 3u);
    // Everything sent after the last probe must be exactly one info request, so a further try or a
    // stray byte at the end fails here.
    const auto afterLastProbe = std::find_end(written.begin(), written.end(), probe.begin(), probe.end());
    EXPECT_EQ(
        std::vector<std::uint8_t>(afterLastProbe + static_cast<std::ptrdiff_t>(probe.size()), written.end()),
        info);
    EXPECT_EQ(rig->host.statusTexts, (Texts{"Bootloader...", "Getrennt"}));
    // Four receives of up to 5 whole seconds each, every one at least 4 s long.
    EXPECT_GE(rig->elapsedMs(), 4 * 4000);
    // Together with the check above this allows 16000 to 31200 ms. The 5 * 5000 leaves room for
    // five full receives, one more than the search makes.
    EXPECT_LE(rig->elapsedMs(), 3000 + 200 + 1000 + 5 * 5000 + 2000);
}

} // namespace
} // namespace zelvano::test
