#include "FirmwareUpdate.h"

#include "DriveLine.h"
#include "ServiceTexts.h"
#include "UpdateTexts.h"
#include "link/Cancellation.h"
#include "link/Clock.h"
#include "link/DriveCommands.h"
#include "link/DriveExchange.h"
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

// The drive's application gets this long to settle after the probe before it is told to restart.
constexpr int kProbeSettleMs = 200;
// Words 0-3 of the drive (its jump into the bootloader) are read back into the image.
constexpr std::size_t kStartWords = 4;
// A drive's application drops a partial frame after a pause of 100 ms.
constexpr int kPartialFrameSettleMs = 150;
// The search for the bootloader: the first round as it always was, two more for a line that lost
// the restart request or the bootloader's answer. A drive whose application runs answers a probe
// within milliseconds, so later probes wait briefly; against a drive that never answers the rounds
// take no longer than five info requests after one probe did.
constexpr std::array<FirmwareUpdate::SearchRound, 3> kSearchRounds{{{0, 2}, {300, 1}, {300, 1}}};
constexpr int kSearchInfoRequests = [] {
    int requests = 0;
    for (const FirmwareUpdate::SearchRound& round : kSearchRounds) {
        requests += round.infoRequests;
    }
    return requests;
}();

} // namespace

// The working data of one update, released on every way out.
struct FirmwareUpdate::Work : FirmwareImages {
    bool appAnswered = false;
    bool inBootloader = false;
    LinkResult writeResult = LinkResult::Ok;
};

FirmwareUpdate::FirmwareUpdate(const DriveLine& line, const UpdateFront& front, BootloaderLink& bootloader,
                               StartWordKeeper& startWords, UpdateFolders folders)
    : m_port(line.port), m_clock(line.clock), m_exchange(line.exchange), m_connection(line.connection),
      m_ports(line.ports), m_front(front), m_bootloader(bootloader), m_startWords(startWords),
      m_folders(std::move(folders)), m_dumps(m_folders.dumpFolder),
      m_startWordPolicy(m_folders.withoutCopy, startWords, front.notices, line.connection)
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
                                            work, [this] { return stopping(); })) {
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

    // A drive whose restart request or whose bootloader's answer was lost on the way still runs
    // its application, or waits in its bootloader: each further round probes the application again,
    // restarts it if it answers, and asks for the bootloader once more.
    LinkResult found = LinkResult::Timeout;
    int asked = 0;
    const auto announce = [this, &asked](int) {
        m_front.progress.showSearchAttempt(++asked, kSearchInfoRequests);
    };
    for (const SearchRound& round : kSearchRounds) {
        if (const PhaseResult stopped = restartIntoBootloader(work, round)) {
            return stopped;
        }
        found = m_bootloader.findBootloader(round.infoRequests, announce);
        if (found == LinkResult::Ok || found == LinkResult::LineLost || stopping()) {
            break;
        }
    }
    if (found != LinkResult::Ok) {
        if (stopping()) {
            return leaveBootloader();
        }
        if (found == LinkResult::LineLost) {
            return endOnLostLine(FailureKind::BootloaderNotFound);
        }
        const std::string why =
            m_bootloader.entersByBreak() ? std::string() : text::kBootloaderNotFoundRawPort;
        const Failure notFound{FailureKind::BootloaderNotFound, why, 0, found};
        m_connection.showFailure(notFound);
        m_connection.showUpdatePhase(text::kDisconnected);
        return notFound;
    }
    m_connection.holdConnectButton(true);
    return std::nullopt;
}

// Neither exchange goes through checkReply: a drive that is already in its bootloader does not
// answer, and that is no failure here. The probe is asked again only for a reply that came spoilt.
FirmwareUpdate::PhaseResult FirmwareUpdate::restartIntoBootloader(Work& work, const SearchRound& round)
{
    // The drive restarts between rounds: silence there is no lost reply of a drive that answered.
    m_exchange.newConnection();
    // The byte that abandoned the last info request reached a drive still in its application as the
    // start of a frame, which it drops only after a pause; a probe sent sooner would continue it.
    if (round.probeWaitMs != 0) {
        m_clock.sleepMs(kPartialFrameSettleMs);
    }
    ReplyFrame reply;
    const LinkResult probe = m_exchange.identify(reply, round.probeWaitMs);
    // Any whole frame is an answer, whatever its header says.
    const bool answered =
        probe == LinkResult::Ok || probe == LinkResult::StatusError || probe == LinkResult::NotTheDrive;
    if (round.probeWaitMs == 0 || answered) {
        m_clock.sleepMs(kProbeSettleMs);
    }
    if (stopping()) {
        return work.inBootloader ? leaveBootloader() : Outcome::interrupted();
    }
    if (probe == LinkResult::LineLost) {
        return endOnLostLine(FailureKind::BootloaderNotFound);
    }
    if (answered) {
        m_probedVersion = DriveExchange::identificationText(reply);
        const std::uint8_t restart = action::EnterBootloader;
        (void)m_exchange.sendFrame(command::Action, 1, &restart);
        (void)m_exchange.receiveFrame(reply);
        work.appAnswered = true;
    }
    m_bootloader.enterBootloader();
    if (!work.inBootloader) {
        m_connection.showUpdatePhase(text::kStatusBootloader);
    }
    work.inBootloader = true;
    if (stopping()) {
        return leaveBootloader();
    }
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
            return phaseFailed(FailureKind::EepromReadFailed, read);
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
            return phaseFailed(FailureKind::EepromReadFailed, read);
        }
        if (!applyCarryOver(work.eeprom, rule, cells)) {
            return endInBootloader({FailureKind::EepromReadFailed, {}, 0, LinkResult::Refused});
        }
    }
    return std::nullopt;
}

FirmwareUpdate::PhaseResult FirmwareUpdate::eraseAndWrite(Work& work)
{
    if (!relocateResetVector(work.flash, m_bootloader.applicationWords())) {
        // Cannot happen after a bootloader was found, which checks the size; nothing is erased.
        return endInBootloader({FailureKind::FlashReadFailed, {}, 0, LinkResult::Refused});
    }
    m_connection.showUpdatePhase(text::kStatusErase);
    m_front.progress.showProgress(true);
    m_front.progress.setProgress(0);
    const std::span<std::uint8_t, 2 * kStartWords> startWords(work.flash.bytes.data(), 2 * kStartWords);
    if (const LinkResult read = m_bootloader.readFlash(0, kStartWords, startWords); read != LinkResult::Ok) {
        return phaseFailed(FailureKind::FlashReadFailed, read);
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
    if (const LinkResult erased = m_bootloader.eraseFlash(); erased != LinkResult::Ok) {
        return phaseFailed(FailureKind::FlashEraseFailed, erased);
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
        return endInBootloader(ended->failure());
    }
    // Nothing is erased yet: the drive runs its application again.
    m_bootloader.startApplication();
    return finish(*ended);
}

Outcome FirmwareUpdate::verifyAndFinish(Work& work)
{
    // A verify over a line that has gone could only fail.
    if (work.writeResult == LinkResult::LineLost) {
        return endOnLostLine(FailureKind::NotTransferred);
    }
    if (!m_bootloader.verifyImage(work.flash)) {
        if (m_port.gone()) {
            return endOnLostLine(FailureKind::NotTransferred);
        }
        m_bootloader.eraseTopBlock();
        m_connection.showUpdatePhase(text::kStatusVerifyFailed);
        return failAndFinish(FailureKind::NotTransferred, LinkResult::Ok,
                             work.writeResult == LinkResult::Ok ? text::kVerifyMismatch
                                                                : text::kFlashNotWritten);
    }
    if (work.writeResult != LinkResult::Ok) {
        return failAndFinish(FailureKind::NotTransferred, work.writeResult, text::kFlashNotWritten);
    }
    m_connection.showUpdatePhase(text::kStatusWriteEeprom);
    if (const LinkResult written = m_bootloader.writeEeprom(work.eeprom); written != LinkResult::Ok) {
        if (written == LinkResult::LineLost) {
            return endOnLostLine(FailureKind::NotTransferred);
        }
        return failAndFinish(FailureKind::NotTransferred, written, text::kEepromNotWritten);
    }
    // Each chunk's request is checked on the way in, but nothing else confirms what the drive wrote.
    auto readBack = std::make_unique<EepromImage>();
    if (const LinkResult read = m_bootloader.readEepromImage(*readBack); read != LinkResult::Ok) {
        if (read == LinkResult::LineLost) {
            return endOnLostLine(FailureKind::NotTransferred);
        }
        return failAndFinish(FailureKind::NotTransferred, read, text::kEepromNotReadBack);
    }
    if (readBack->bytes != work.eeprom.bytes) {
        m_bootloader.eraseTopBlock();
        m_connection.showUpdatePhase(text::kStatusVerifyFailed);
        return failAndFinish(FailureKind::NotTransferred, LinkResult::Ok, text::kEepromDiffers);
    }
    m_connection.showUpdatePhase(text::kStatusOk);
    m_front.notices.showMessage(text::kTransferred);
    m_bootloader.startApplication();
    return finish(Outcome());
}

Outcome FirmwareUpdate::failAndFinish(FailureKind kind, LinkResult cause, const char* what)
{
    const Failure failure{kind, std::string(what) + "\n" + text::kStaysInBootloader, 0, cause};
    m_connection.showFailure(failure);
    return finish(failure);
}

FirmwareUpdate::PhaseResult FirmwareUpdate::phaseFailed(FailureKind phase, LinkResult cause)
{
    if (cause == LinkResult::LineLost) {
        return endOnLostLine(phase);
    }
    return endInBootloader({phase, text::kStaysInBootloader, 0, cause});
}

// Nothing more is sent over a line that has gone: the box names the port's reason, and the window
// shows the connection ended.
Outcome FirmwareUpdate::endOnLostLine(FailureKind phase)
{
    if (stopping()) {
        m_cancel->setWindingDown(true);
        return finish(Outcome::interrupted());
    }
    const Failure failure = lineLostDuring(phase, m_port.lastError());
    m_connection.showFailure(failure);
    m_connection.holdConnectButton(false);
    return finish(failure);
}

Outcome FirmwareUpdate::endInBootloader(const Failure& failure)
{
    if (stopping()) {
        return leaveBootloader();
    }
    m_connection.showFailure(failure);
    m_front.progress.showProgress(false);
    m_connection.holdConnectButton(false);
    return failure;
}

bool FirmwareUpdate::stopping()
{
    return m_cancel != nullptr && m_cancel->stopNow();
}

// Stopped before anything was erased: the drive's application is whole, so it is started again
// rather than leaving the drive waiting in its bootloader.
Outcome FirmwareUpdate::leaveBootloader()
{
    m_cancel->setWindingDown(true);
    m_bootloader.startApplication();
    return finish(Outcome::interrupted());
}

Outcome FirmwareUpdate::finish(Outcome outcome)
{
    m_front.progress.showProgress(false);
    m_connection.take(DriveConnection::Event::UpdateEnds);
    return outcome;
}

} // namespace zelvano
