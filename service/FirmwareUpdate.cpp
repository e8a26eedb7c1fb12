#include "FirmwareUpdate.h"

#include "DriveLine.h"
#include "ServiceTexts.h"
#include "UpdateTexts.h"
#include "link/Cancellation.h"
#include "link/Clock.h"
#include "link/DriveCommands.h"
#include "link/DriveExchange.h"
#include "service/BootloaderSearch.h"
#include "service/DriveConnection.h"
#include "service/FirmwareUnlock.h"
#include "service/Notices.h"
#include "service/PortList.h"
#include "service/UpdateChoices.h"
#include "service/WorkProgress.h"
#include "update/BootloaderLink.h"
#include "update/FirmwareFile.h"
#include "update/HexDump.h"
#include "update/ImagePatches.h"
#include "update/PathText.h"
#include "update/StartWordKeeper.h"

#include <array>
#include <memory>

namespace zelvano {
namespace {

// Words 0-3 of the drive (its jump into the bootloader) are read back into the image.
constexpr std::size_t kStartWords = 4;
} // namespace

// The working data of one update, released on every way out.
struct FirmwareUpdate::Work : FirmwareImages {
    bool appAnswered = false;
    LinkResult writeResult = LinkResult::Ok;
};

FirmwareUpdate::FirmwareUpdate(const DriveLine& line, const UpdateFront& front, BootloaderLink& bootloader,
                               StartWordKeeper& startWords, UpdateFolders folders)
    : m_port(line.port), m_clock(line.clock), m_exchange(line.exchange), m_connection(line.connection),
      m_ports(line.ports), m_front(front), m_bootloader(bootloader), m_startWords(startWords),
      m_folders(std::move(folders)), m_dumps(m_folders.dumpFolder),
      m_startWordPolicy(m_folders.withoutCopy, startWords, front.notices, line.connection),
      m_ends(line.connection, front.progress, bootloader, line.port)
{
    m_startWords.useFolder(m_folders.stateFolder);
}

Outcome FirmwareUpdate::run()
{
    auto images = std::make_unique<FirmwareImages>();
    const PhaseResult ended = prepare(*images);
    Outcome outcome = ended ? *ended : runPrepared(*images);
    reportLostDumps();
    return outcome;
}

void FirmwareUpdate::reportLostDumps()
{
    if (const std::string lost = m_dumps.takeNewlyLost(); !lost.empty()) {
        m_connection.showFailure({FailureKind::DumpNotWritten, lost});
    }
}

Outcome FirmwareUpdate::runPrepared(const FirmwareImages& images)
{
    const ChainCancel::PhaseReset phaseReset(m_cancel);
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
    const std::optional<std::string> path =
        m_front.choices.chooseFirmwareFile(pathText(m_folders.firmwareFolder));
    if (!path || path->empty()) {
        return Outcome::cancelled();
    }
    if (PhaseResult locked = unlockFirmware(std::filesystem::u8path(*path), m_front.choices, m_connection,
                                            work, [this] { return m_ends.stopping(); })) {
        return locked;
    }
    m_dumps.write(kFirmwareDumpName.data(), work);
    if (!isForThisProduct(work.eeprom)) {
        m_connection.showFailure({FailureKind::OtherProduct});
        return FailureKind::OtherProduct;
    }
    if (PhaseResult refused = m_startWordPolicy.askBeforeTheWarning()) {
        return refused;
    }
    if (!m_front.notices.askOkCancel(text::kStartQuestion)) {
        return Outcome::cancelled();
    }
    return std::nullopt;
}

FirmwareUpdate::PhaseResult FirmwareUpdate::enterBootloader(Work& work)
{
    m_front.progress.repaintOperatingData();
    // Nothing polls from here on, and the drive restarts: the indicator must not stay on.
    m_connection.take(DriveConnection::Event::UpdateStarts);
    if (m_ports.openSelectedPort() != PortOpenResult::Ok) {
        m_connection.showFailure({FailureKind::PortError});
        return FailureKind::PortError;
    }

    BootloaderSearch search(m_exchange, m_clock, m_bootloader, m_front.progress, m_connection,
                            [this] { return m_ends.stopping(); });
    const BootloaderSearch::End end = search.run();
    work.appAnswered = search.applicationAnswered();
    m_probedVersion = search.probedVersion();
    switch (end.how) {
    case BootloaderSearch::End::How::Found:
        break;
    case BootloaderSearch::End::How::Stopped:
        return end.inBootloader ? m_ends.leaveBootloader() : Outcome::interrupted();
    case BootloaderSearch::End::How::LineLost:
        return m_ends.onLostLine(FailureKind::BootloaderNotFound);
    case BootloaderSearch::End::How::NotFound: {
        const std::string why =
            m_bootloader.entersByBreak() ? std::string() : text::kBootloaderNotFoundRawPort;
        const Failure notFound{FailureKind::BootloaderNotFound, why, 0, end.result};
        m_connection.showFailure(notFound);
        m_connection.showUpdatePhase(text::kDisconnected);
        return notFound;
    }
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
        std::array<std::uint8_t, 1> tag{};
        if (const LinkResult read = m_bootloader.readEeprom(EepromImage::kProductTagAddress, 1, tag);
            read != LinkResult::Ok) {
            return m_ends.phaseFailed(FailureKind::EepromReadFailed, read);
        }
        if (tag[0] != EepromImage::kProductTag) {
            return std::nullopt;
        }
    }
    for (const CarryOverRule& rule : kCarryOverRules) {
        std::array<std::uint8_t, kLongestCarryOverRead> values{};
        const std::span<std::uint8_t> cells(values.data(), rule.count);
        const LinkResult read = m_bootloader.readEeprom(rule.address, rule.count, cells);
        if (read != LinkResult::Ok) {
            return m_ends.phaseFailed(FailureKind::EepromReadFailed, read);
        }
        if (!applyCarryOver(work.eeprom, rule, cells)) {
            return m_ends.inBootloader({FailureKind::EepromReadFailed, {}, 0, LinkResult::Refused});
        }
    }
    return std::nullopt;
}

FirmwareUpdate::PhaseResult FirmwareUpdate::eraseAndWrite(Work& work)
{
    if (!relocateResetVector(work.flash, m_bootloader.applicationWords())) {
        // Cannot happen after a bootloader was found, which checks the size; nothing is erased.
        return m_ends.inBootloader({FailureKind::FlashReadFailed, {}, 0, LinkResult::Refused});
    }
    m_connection.showUpdatePhase(text::kStatusErase);
    m_front.progress.showProgress(true);
    m_front.progress.setProgress(0);
    const std::span<std::uint8_t, 2 * kStartWords> startWords(work.flash.bytes.data(), 2 * kStartWords);
    if (const LinkResult read = m_bootloader.readFlash(0, kStartWords, startWords); read != LinkResult::Ok) {
        return m_ends.phaseFailed(FailureKind::FlashReadFailed, read);
    }
    if (const PhaseResult ended = keepBootloaderJump(startWords)) {
        return ended;
    }
    if (m_ends.stopping()) {
        return m_ends.leaveBootloader();
    }
    // From here on the drive holds no whole application until the update ends: it must run on.
    if (m_cancel != nullptr) {
        m_cancel->setUninterruptible(true);
    }
    if (const LinkResult erased = m_bootloader.eraseFlash(); erased != LinkResult::Ok) {
        return m_ends.phaseFailed(FailureKind::FlashEraseFailed, erased);
    }
    m_connection.showUpdatePhase(text::kStatusWrite);
    m_dumps.write(kPatchedDumpName.data(), work);
    work.writeResult = m_bootloader.writeFlash(work.flash);
    return std::nullopt;
}

// Words 0-3 must hold the drive's jump into its bootloader; without it nothing is erased.
FirmwareUpdate::PhaseResult
FirmwareUpdate::keepBootloaderJump(std::span<std::uint8_t, 2 * kStartWords> startWords)
{
    const std::optional<Outcome> ended = m_startWordPolicy.beforeErase(startWords, m_bootloader.identity());
    if (!ended) {
        return std::nullopt;
    }
    if (ended->failedWith(FailureKind::StartWordsUnknown) ||
        ended->failedWith(FailureKind::StartWordsUnusable)) {
        return m_ends.inBootloader(ended->failure());
    }
    // Nothing is erased yet: the drive runs its application again.
    m_bootloader.startApplication();
    return m_ends.finish(*ended);
}

Outcome FirmwareUpdate::verifyAndFinish(Work& work)
{
    // A verify over a line that has gone could only fail.
    if (work.writeResult == LinkResult::LineLost) {
        return m_ends.onLostLine(FailureKind::NotTransferred);
    }
    if (!m_bootloader.verifyImage(work.flash)) {
        if (m_port.gone()) {
            return m_ends.onLostLine(FailureKind::NotTransferred);
        }
        m_bootloader.eraseTopBlock();
        m_connection.showUpdatePhase(text::kStatusVerifyFailed);
        return m_ends.notTransferred(LinkResult::Ok, work.writeResult == LinkResult::Ok
                                                         ? text::kVerifyMismatch
                                                         : text::kFlashNotWritten);
    }
    if (work.writeResult != LinkResult::Ok) {
        return m_ends.notTransferred(work.writeResult, text::kFlashNotWritten);
    }
    m_connection.showUpdatePhase(text::kStatusWriteEeprom);
    if (const LinkResult written = m_bootloader.writeEeprom(work.eeprom); written != LinkResult::Ok) {
        return m_ends.notTransferred(written, text::kEepromNotWritten);
    }
    // Each chunk's request is checked on the way in, but nothing else confirms what the drive wrote.
    auto readBack = std::make_unique<EepromImage>();
    if (const LinkResult read = m_bootloader.readEepromImage(*readBack); read != LinkResult::Ok) {
        return m_ends.notTransferred(read, text::kEepromNotReadBack);
    }
    if (readBack->bytes != work.eeprom.bytes) {
        m_bootloader.eraseTopBlock();
        m_connection.showUpdatePhase(text::kStatusVerifyFailed);
        return m_ends.notTransferred(LinkResult::Ok, text::kEepromDiffers);
    }
    m_connection.showUpdatePhase(text::kStatusOk);
    m_front.notices.showMessage(text::kTransferred);
    m_bootloader.startApplication();
    return m_ends.finish(Outcome());
}

} // namespace zelvano
