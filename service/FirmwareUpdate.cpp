#include "FirmwareUpdate.h"

#include "DriveLine.h"
#include "ServiceTexts.h"
#include "UpdateTexts.h"
#include "link/Cancellation.h"
#include "link/Clock.h"
#include "link/DriveCommands.h"
#include "link/DriveExchange.h"
#include "link/SerialPort.h"
#include "service/DriveConnection.h"
#include "service/PortList.h"
#include "service/ServiceHost.h"
#include "update/BootloaderLink.h"
#include "update/FirmwareFile.h"
#include "update/HexDump.h"
#include "update/ImagePatches.h"
#include "update/ProgramFolder.h"
#include "update/UserFolders.h"

#include <algorithm>
#include <array>
#include <memory>

namespace zelvano {
namespace {

// The drive's application gets this long to settle after the probe before it is told to restart.
constexpr int kProbeSettleMs = 200;
// Words 0-3 of the drive (its jump into the bootloader) are read back into the image.
constexpr std::size_t kStartWords = 4;
// The bits of a program word's high byte; the top two carry nothing.
constexpr std::uint8_t kWordHighBits = 0x3F;

// An erased program word reads as all ones in its 14 bits.
bool allErased(std::span<const std::uint8_t> words)
{
    for (std::size_t i = 0; i + 1 < words.size(); i += 2) {
        if (words[i] != 0xFF || (words[i + 1] & kWordHighBits) != kWordHighBits) {
            return false;
        }
    }
    return true;
}

void wipe(std::u16string& secret)
{
    std::fill(secret.begin(), secret.end(), u'\0');
    secret.clear();
}

} // namespace

UpdateFolders UpdateFolders::forProgram(const std::filesystem::path& programFolder,
                                        bool programFolderWritable, const UserFolders& user)
{
    // The start words outlive the program run wherever the program lives.
    const std::optional<std::filesystem::path> stateFolder =
        user.state.empty() ? std::nullopt : std::optional(user.state);
    if (programFolderWritable || user.data.empty() || user.state.empty()) {
        return {programFolder / text::kFirmwareFolderName, programFolder, stateFolder};
    }
    UpdateFolders folders{user.data / text::kFirmwareFolderName, user.state, stateFolder};
    // A folder that cannot be made shows up later as an empty file dialog or a missing dump, as a
    // missing folder beside the program always has.
    std::error_code ignored;
    std::filesystem::create_directories(folders.firmwareFolder, ignored);
    std::filesystem::create_directories(folders.dumpFolder, ignored);
    return folders;
}

UpdateFolders UpdateFolders::forThisProgram()
{
    const std::filesystem::path folder = programFolder();
    return forProgram(folder, isWritableFolder(folder), userFolders());
}

std::filesystem::path installedDemoFirmwareFolder(const std::filesystem::path& programFolder)
{
    const std::filesystem::path folder =
        (programFolder / ".." / "share" / "zelvano" / text::kFirmwareFolderName).lexically_normal();
    std::error_code ignored;
    return std::filesystem::is_directory(folder, ignored) ? folder : std::filesystem::path();
}

// The working data of one update, released on every way out.
struct FirmwareUpdate::Work : FirmwareImages {
    bool appAnswered = false;
    LinkResult writeResult = LinkResult::Ok;
};

FirmwareUpdate::FirmwareUpdate(const DriveLine& line, BootloaderLink& bootloader, UpdateFolders folders)
    : m_clock(line.clock), m_exchange(line.exchange), m_connection(line.connection), m_ports(line.ports),
      m_host(line.host), m_bootloader(bootloader), m_folders(std::move(folders))
{
}

UpdateOutcome FirmwareUpdate::run()
{
    auto images = std::make_unique<FirmwareImages>();
    const PhaseResult ended = prepare(*images);
    const UpdateOutcome outcome = ended ? *ended : runPrepared(*images);
    reportLostDumps();
    return outcome;
}

void FirmwareUpdate::reportLostDumps()
{
    if (m_reportedDumps == m_lostDumps.size()) {
        return;
    }
    std::string detail;
    for (std::size_t i = m_reportedDumps; i < m_lostDumps.size(); ++i) {
        detail += (detail.empty() ? "" : "\n") + m_lostDumps[i];
    }
    m_reportedDumps = m_lostDumps.size();
    m_host.showFailure({FailureKind::DumpNotWritten, detail});
}

UpdateOutcome FirmwareUpdate::runPrepared(const FirmwareImages& images)
{
    struct PhaseReset {
        ChainCancel* cancel;
        ~PhaseReset()
        {
            if (cancel != nullptr) {
                cancel->setUninterruptible(false);
                cancel->setWindingDown(false);
            }
        }
    } phaseReset{m_cancel};
    // From here the update holds the line: no poll may start until it has ended.
    const auto exchanging = m_connection.exchangeGuard();
    auto work = std::make_unique<Work>();
    static_cast<FirmwareImages&>(*work) = images;
    for (auto phase : {&FirmwareUpdate::enterBootloader, &FirmwareUpdate::carryOverDriveCells,
                       &FirmwareUpdate::eraseAndWrite}) {
        if (const PhaseResult ended = (this->*phase)(*work)) {
            return *ended;
        }
    }
    return verifyAndFinish(*work);
}

// Up to here neither the drive nor the connection is touched.
FirmwareUpdate::PhaseResult FirmwareUpdate::prepare(FirmwareImages& work)
{
    const std::optional<std::string> path = m_host.chooseFirmwareFile(m_folders.firmwareFolder.string());
    if (!path || path->empty()) {
        return UpdateOutcome::Cancelled;
    }
    std::optional<FirmwareFile> file = openFirmwareFile(std::filesystem::u8path(*path));
    if (!file) {
        m_host.showFailure({FailureKind::FileNotFound});
        return UpdateOutcome::FileNotFound;
    }
    UnlockBlock unlock{};
    if (!readUnlockSection(*file, unlock)) {
        return UpdateOutcome::FileRefused;
    }
    std::optional<std::u16string> password = m_host.askPassword();
    if (!password) {
        return stopping() ? UpdateOutcome::Interrupted : UpdateOutcome::Cancelled;
    }
    const PasswordCheck check = computePasswordCheck(*password);
    wipe(*password);
    if (!std::equal(check.begin(), check.end(), unlock.begin())) {
        m_host.showFailure({FailureKind::WrongPassword});
        return UpdateOutcome::WrongPassword;
    }
    const ImageSectionsResult sections = readImageSections(*file, work.flash, work.eeprom);
    file.reset();
    if (!sections.valid) {
        m_host.showFailure({FailureKind::InvalidFile});
        return UpdateOutcome::InvalidFile;
    }
    work.flashBytes = sections.flashBytesRead;
    work.eepromBytes = sections.eepromBytesRead;
    writeDump(kFirmwareDumpName.data(), work);
    if (!isForThisProduct(work.eeprom)) {
        m_host.showFailure({FailureKind::OtherProduct});
        return UpdateOutcome::OtherProduct;
    }
    if (const PhaseResult refused = askForStartWordCopy()) {
        return refused;
    }
    if (!m_host.askOkCancel(text::kStartQuestion)) {
        return UpdateOutcome::Cancelled;
    }
    return std::nullopt;
}

// Without a copy of the start words in the state folder, an update cut off after the erase cannot
// be finished by a later run; the technician learns it before anything is touched.
FirmwareUpdate::PhaseResult FirmwareUpdate::askForStartWordCopy()
{
    const std::string why = whyNoStartWordCopy();
    return why.empty() ? std::nullopt : goOnWithoutCopy(why);
}

// The technician's choice (asked, or given in advance) when no copy can be kept, for the reason why.
FirmwareUpdate::PhaseResult FirmwareUpdate::goOnWithoutCopy(const std::string& why)
{
    switch (m_folders.withoutCopy) {
    case WithoutStartWordCopy::Ask:
        if (!m_host.askOkCancel(std::string(text::kStartWordsNotKept) + ".\n\n" +
                                text::kStartWordsNotKeptFolder + startWordFolderText() + "\n" +
                                text::kStartWordsNotKeptReason + why + "\n\n" +
                                text::kStartWordsNotKeptQuestion)) {
            return UpdateOutcome::Cancelled;
        }
        break;
    case WithoutStartWordCopy::Refuse:
        m_host.showFailure({FailureKind::StartWordsNotKept, startWordFolderText() + ": " + why});
        return UpdateOutcome::StartWordsNotKept;
    case WithoutStartWordCopy::GoOn:
        break;
    }
    m_goesOnWithoutCopy = true;
    return std::nullopt;
}

std::string FirmwareUpdate::whyNoStartWordCopy() const
{
    return m_folders.stateFolder ? StartWordStore(*m_folders.stateFolder).checkWritable()
                                 : std::string(text::kNoStateFolderReason);
}

std::string FirmwareUpdate::startWordFolderText() const
{
    return m_folders.stateFolder ? m_folders.stateFolder->string() : std::string(text::kNoStateFolder);
}

FirmwareUpdate::PhaseResult FirmwareUpdate::enterBootloader(Work& work)
{
    m_host.repaintOperatingData();
    // Nothing polls from here on, and the drive restarts: the indicator must not stay on.
    m_connection.drop(DriveConnection::Drop::UpdateStarts);
    if (m_ports.openSelectedPort() != PortOpenResult::Ok) {
        m_host.showFailure({FailureKind::PortError});
        return UpdateOutcome::PortError;
    }

    // Neither exchange goes through checkReply: a drive that is already in its bootloader does
    // not answer, and that is no failure here.
    ReplyFrame reply;
    (void)m_exchange.sendFrame(command::Identify, 0, nullptr);
    const LinkResult probe = m_exchange.receiveFrame(reply);
    m_clock.sleepMs(kProbeSettleMs);
    if (stopping()) {
        return UpdateOutcome::Interrupted;
    }
    if (probe == LinkResult::Ok) {
        m_probedVersion = DriveExchange::identificationText(reply);
        const std::uint8_t restart = action::EnterBootloader;
        (void)m_exchange.sendFrame(command::Action, 1, &restart);
        (void)m_exchange.receiveFrame(reply);
        work.appAnswered = true;
    }

    m_bootloader.enterBootloader();
    m_connection.showUpdatePhase(text::kStatusBootloader);
    if (stopping()) {
        return leaveBootloader();
    }
    if (m_bootloader.findBootloader() != LinkResult::Ok) {
        if (stopping()) {
            return leaveBootloader();
        }
        m_host.showFailure({FailureKind::BootloaderNotFound,
                            m_bootloader.entersByBreak() ? std::string() : text::kBootloaderNotFoundRawPort});
        m_connection.showUpdatePhase(text::kDisconnected);
        return UpdateOutcome::BootloaderNotFound;
    }
    m_connection.holdConnectButton(true);
    return std::nullopt;
}

// The drive keeps its own calibration and identity cells. A drive whose application did not answer
// may still have been programmed before (an interrupted update leaves it in its bootloader): its
// product tag tells, so its cells are not lost to the file's. A blank drive keeps the file's.
FirmwareUpdate::PhaseResult FirmwareUpdate::carryOverDriveCells(Work& work)
{
    if (!work.appAnswered) {
        const std::optional<bool> programmed = driveHoldsProductTag();
        if (!programmed) {
            return endInBootloader(UpdateOutcome::EepromReadFailed, {FailureKind::EepromReadFailed});
        }
        if (!*programmed) {
            return std::nullopt;
        }
    }
    for (const CarryOverRule& rule : kCarryOverRules) {
        std::array<std::uint8_t, kLongestCarryOverRead> values{};
        const std::span<std::uint8_t> cells(values.data(), rule.count);
        if (m_bootloader.readEeprom(rule.address, rule.count, cells) != LinkResult::Ok ||
            !applyCarryOver(work.eeprom, rule, cells)) {
            return endInBootloader(UpdateOutcome::EepromReadFailed, {FailureKind::EepromReadFailed});
        }
    }
    return std::nullopt;
}

// Whether the drive's EEPROM carries this product's tag; no value when it cannot be read.
std::optional<bool> FirmwareUpdate::driveHoldsProductTag()
{
    std::array<std::uint8_t, 1> tag{};
    if (m_bootloader.readEeprom(EepromImage::kProductTagAddress, 1, tag) != LinkResult::Ok) {
        return std::nullopt;
    }
    return tag[0] == EepromImage::kProductTag;
}

FirmwareUpdate::PhaseResult FirmwareUpdate::eraseAndWrite(Work& work)
{
    if (!relocateResetVector(work.flash, m_bootloader.applicationWords())) {
        // Cannot happen after a bootloader was found, which checks the size; nothing is erased.
        return endInBootloader(UpdateOutcome::FlashReadFailed, {FailureKind::FlashReadFailed});
    }
    m_connection.showUpdatePhase(text::kStatusErase);
    m_host.showProgress(true);
    m_host.setProgress(0);
    const std::span<std::uint8_t, 2 * kStartWords> startWords(work.flash.bytes.data(), 2 * kStartWords);
    if (m_bootloader.readFlash(0, kStartWords, startWords) != LinkResult::Ok) {
        return endInBootloader(UpdateOutcome::FlashReadFailed, {FailureKind::FlashReadFailed});
    }
    if (const PhaseResult ended = keepBootloaderJump(startWords)) {
        return ended;
    }
    if (stopping()) {
        return leaveBootloader();
    }
    // From here on the drive holds no whole application until the update ends: it must run on.
    if (m_cancel != nullptr) {
        m_cancel->setUninterruptible(true);
    }
    if (m_bootloader.eraseFlash() != LinkResult::Ok) {
        return endInBootloader(UpdateOutcome::FlashEraseFailed, {FailureKind::FlashEraseFailed});
    }
    m_connection.showUpdatePhase(text::kStatusWrite);
    writeDump(kPatchedDumpName.data(), work);
    work.writeResult = m_bootloader.writeFlash(work.flash);
    return std::nullopt;
}

// Words 0-3 must hold the drive's jump into its bootloader, or the drive cannot be reached again
// after its next reset. An update cut off after it erased them leaves them erased; then only a copy
// from an earlier read can put the jump back: the one this program run remembers, or the one kept
// in the state folder by an earlier run. Without exactly one, nothing is erased.
FirmwareUpdate::PhaseResult
FirmwareUpdate::keepBootloaderJump(std::span<std::uint8_t, 2 * kStartWords> startWords)
{
    const BootloaderIdentity identity = m_bootloader.identity();
    StartWords words{};
    std::copy(startWords.begin(), startWords.end(), words.begin());
    if (!allErased(startWords)) {
        m_bootloader.rememberStartWords(words, identity);
        const std::string notKept = m_folders.stateFolder
                                        ? StartWordStore(*m_folders.stateFolder).keep(identity, words)
                                        : std::string(text::kNoStateFolderReason);
        if (notKept.empty() || m_goesOnWithoutCopy || !holdsAJump(words)) {
            return std::nullopt;
        }
        // The folder took the check before the warning but not the copy (a disk filled since):
        // the same choice as before the warning; nothing is erased yet, so a drive that does not go
        // on runs its application again.
        const PhaseResult ended = goOnWithoutCopy(notKept);
        if (ended) {
            m_bootloader.startApplication();
            return finish(*ended);
        }
        return std::nullopt;
    }
    std::string whyNot;
    const std::optional<StartWords> known = keptStartWords(whyNot);
    if (!known) {
        return endInBootloader(UpdateOutcome::StartWordsUnknown, {FailureKind::StartWordsUnknown, whyNot});
    }
    std::copy(known->begin(), known->end(), startWords.begin());
    return std::nullopt;
}

std::optional<StartWords> FirmwareUpdate::keptStartWords(std::string& whyNot) const
{
    if (std::optional<StartWords> remembered = m_bootloader.knownStartWords()) {
        return remembered;
    }
    if (!m_folders.stateFolder) {
        return std::nullopt;
    }
    const KeptStartWords kept = StartWordStore(*m_folders.stateFolder).find(m_bootloader.identity());
    if (kept.copies.size() == 1) {
        return kept.copies.front();
    }
    if (kept.copies.size() > 1) {
        whyNot = text::kSeveralStartWordCopiesBefore + std::to_string(kept.copies.size()) +
                 text::kSeveralStartWordCopiesAfter;
    }
    for (const std::string& refused : kept.refused) {
        whyNot += (whyNot.empty() ? "" : "\n") + std::string(text::kUnusableStartWordCopy) + refused;
    }
    return std::nullopt;
}

UpdateOutcome FirmwareUpdate::verifyAndFinish(Work& work)
{
    if (!verifyFlash(work)) {
        m_bootloader.eraseTopBlock();
        m_connection.showUpdatePhase(text::kStatusVerifyFailed);
        m_host.showFailure({FailureKind::NotTransferred});
        return finish(UpdateOutcome::NotTransferred);
    }
    if (work.writeResult != LinkResult::Ok) {
        m_host.showFailure({FailureKind::NotTransferred});
        return finish(UpdateOutcome::NotTransferred);
    }
    m_connection.showUpdatePhase(text::kStatusWriteEeprom);
    if (m_bootloader.writeEeprom(work.eeprom) != LinkResult::Ok) {
        m_host.showFailure({FailureKind::NotTransferred});
        return finish(UpdateOutcome::NotTransferred);
    }
    m_connection.showUpdatePhase(text::kStatusOk);
    m_host.showMessage(text::kTransferred);
    m_bootloader.startApplication();
    return finish(UpdateOutcome::Transferred);
}

bool FirmwareUpdate::verifyFlash(const Work& work)
{
    return m_bootloader.verifyImage(work.flash);
}

void FirmwareUpdate::writeDump(const char* name, const FirmwareImages& work)
{
    // A dump that cannot be written is a missing diagnosis, reported after the update's result;
    // the update goes on.
    const std::string reason =
        writeUpdateDump(m_folders.dumpFolder, name, std::span(work.flash.bytes).first(work.flashBytes),
                        std::span(work.eeprom.bytes).first(work.eepromBytes));
    if (reason.empty()) {
        m_writtenDumps.push_back(m_folders.dumpFolder / name);
    } else {
        m_lostDumps.push_back((m_folders.dumpFolder / name).string() + ": " + reason);
    }
}

UpdateOutcome FirmwareUpdate::endInBootloader(UpdateOutcome outcome, const Failure& failure)
{
    if (stopping()) {
        return leaveBootloader();
    }
    m_host.showFailure(failure);
    m_host.showProgress(false);
    m_connection.holdConnectButton(false);
    return outcome;
}

bool FirmwareUpdate::stopping()
{
    return m_cancel != nullptr && m_cancel->stopNow();
}

// Stopped before anything was erased: the drive's application is whole, so it is started again
// rather than leaving the drive waiting in its bootloader.
UpdateOutcome FirmwareUpdate::leaveBootloader()
{
    m_cancel->setWindingDown(true);
    m_bootloader.startApplication();
    return finish(UpdateOutcome::Interrupted);
}

UpdateOutcome FirmwareUpdate::finish(UpdateOutcome outcome)
{
    m_host.showProgress(false);
    m_connection.drop(DriveConnection::Drop::UpdateEnds);
    return outcome;
}

} // namespace zelvano
