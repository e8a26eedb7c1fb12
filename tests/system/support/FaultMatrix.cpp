#include "FaultMatrix.h"

#include "UpdateEndStates.h"
#include "UpdateExpectations.h"
#include "UpdateRig.h"
#include "update/FirmwareFile.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <thread>

namespace zelvano::test {
namespace {

using namespace boxes;

constexpr std::int64_t kBootTimeoutMs = 5000;
constexpr std::int64_t kProbeTimeoutMs = 3000;
constexpr std::int64_t kFindTimeoutMs = 5 * kBootTimeoutMs;
// The request whose reply the cut-off drive never sent is tried once more; the waits of that retry
// for a quiet line and for the echo are port waits in real time, ten times longer on this clock.
constexpr std::int64_t kGoneRetryMs = 2000;
// The probe's settling and the break before the bootloader is sought, the start of the application
// after the run command, and room for scheduling.
constexpr std::int64_t kWaitsAroundTheCutMs = 200 + 1000 + 2000;

// What a fault at one kind of request must lead to, and the waits it may add to an update.
struct Phase {
    RequestKind kind;
    const std::string& message;
    // A corrupted reply can be survived where the procedure asks again or ignores the reply.
    const std::string& corruptMessage;
    std::int64_t extraWaitMs;
};

// The flash's erases and writes, the most requests by far, are shared out among several cases.
// A lost write reply also costs the verify and the erase of the top block their time-outs. A
// corrupted reply is survived where the procedure ignores the reply or the bootloader link asks
// again, which it does for every bootloader request; the verify's reply has no checksum, so a
// corrupted one reads as checksums that differ, and is asked again until a reply matches whole. A
// corrupted reply to the probe is asked for again. The EEPROM is read back after its write.
const std::array<Phase, 11> kPhases{{
    {{"Identify", DriveMode::Application, 0x3F, 1},
     kNotFound,
     kTransferred,
     kProbeTimeoutMs + kFindTimeoutMs},
    {{"EnterBootloader", DriveMode::Application, 0x41, 1},
     kNotFound,
     kTransferred,
     kProbeTimeoutMs + kFindTimeoutMs},
    {{"ReadInfo", DriveMode::Bootloader, 0x00, 1}, kNotFound, kTransferred, kFindTimeoutMs},
    {{"ReadEeprom", DriveMode::Bootloader, 0x05, 1}, kEepromRead, kTransferred, kBootTimeoutMs},
    {{"ReadFlash", DriveMode::Bootloader, 0x01, 1}, kFlashRead, kTransferred, kBootTimeoutMs},
    {{"EraseFlash", DriveMode::Bootloader, 0x03, 2}, kFlashErase, kTransferred, kBootTimeoutMs},
    {{"WriteFlash", DriveMode::Bootloader, 0x04, 3}, kNotTransferred, kTransferred, 3 * kBootTimeoutMs},
    {{"VerifyFlash", DriveMode::Bootloader, 0x02, 1}, kNotTransferred, kTransferred, 2 * kBootTimeoutMs},
    {{"WriteEeprom", DriveMode::Bootloader, 0x06, 1}, kNotTransferred, kTransferred, kBootTimeoutMs},
    {{"ReadEepromBack", DriveMode::Bootloader, 0x05, 1, true}, kNotTransferred, kTransferred, kBootTimeoutMs},
    {{"RunApplication", DriveMode::Bootloader, 0x08, 1}, kTransferred, kTransferred, kBootTimeoutMs},
}};

constexpr auto kHangUpSettle = std::chrono::milliseconds(1000);
// The technician's pause before trying again: longer than the drive takes to forget a partial frame,
// such as the STX with which the tool looked for the bootloader after the run command.
constexpr auto kPauseBeforeRetry = std::chrono::milliseconds(150);

void aim(DriveSimulator& sim, Fault fault, const RequestSlot& slot)
{
    switch (fault) {
    case Fault::Silence:
        sim.silenceFromRequest(slot.mode, slot.number);
        break;
    case Fault::Corrupt:
        sim.corruptReplyToRequest(slot.mode, slot.number);
        break;
    case Fault::HangUp:
        sim.hangUpAtRequest(slot.mode, slot.number);
        break;
    }
}

// A hung-up drive closes its terminal once the tool has read what came before; then it can be
// plugged in again under a new device path.
bool reappear(DriveSimulator& sim)
{
    const auto until = std::chrono::steady_clock::now() + kHangUpSettle;
    while (sim.isRunning() && !sim.slavePath().empty() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    sim.stop();
    if (sim.slavePath().empty() || !sim.isRunning()) {
        sim.hangUp();
    }
    return sim.start();
}

bool isOf(const RequestSlot& slot, const RequestKind& kind)
{
    return slot.mode == kind.mode && slot.command == kind.command && slot.readBack == kind.readBack;
}

} // namespace

std::vector<RequestShare> requestShares()
{
    std::vector<RequestShare> shares;
    for (const Phase& phase : kPhases) {
        for (std::size_t part = 0; part < phase.kind.parts; ++part) {
            shares.push_back({phase.kind, part});
        }
    }
    return shares;
}

std::string describe(const RequestSlot& slot)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s request %llu (%02X)",
                  slot.mode == DriveMode::Application ? "application" : "bootloader",
                  static_cast<unsigned long long>(slot.number), slot.command);
    return text;
}

FaultMatrix::FaultMatrix(std::filesystem::path scratch)
    : m_scratch(std::move(scratch)), m_reference(ReferenceUpdate::run(m_scratch))
{
}

std::vector<RequestSlot> FaultMatrix::selection(std::size_t stride, const RequestShare& share) const
{
    const std::vector<RequestSlot>& all = m_reference.requests;
    std::vector<RequestSlot> chosen;
    std::size_t ofKind = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const bool firstOfKind = i == 0 || all[i - 1].command != all[i].command;
        const bool lastOfKind = i + 1 == all.size() || all[i + 1].command != all[i].command;
        if (!isOf(all[i], share.kind) || !(i % stride == 0 || firstOfKind || lastOfKind)) {
            continue;
        }
        if (ofKind++ % share.kind.parts == share.part) {
            chosen.push_back(all[i]);
        }
    }
    return chosen;
}

std::vector<RequestSlot> FaultMatrix::unknownRequests() const
{
    std::vector<RequestSlot> unknown;
    for (const RequestSlot& slot : m_reference.requests) {
        if (std::none_of(kPhases.begin(), kPhases.end(),
                         [&slot](const Phase& p) { return isOf(slot, p.kind); })) {
            unknown.push_back(slot);
        }
    }
    return unknown;
}

FaultRun FaultMatrix::run(Fault fault, const RequestSlot& slot, Retry retry) const
{
    FaultRun result;
    const auto* phase =
        std::find_if(kPhases.begin(), kPhases.end(), [&slot](const Phase& p) { return isOf(slot, p.kind); });
    DriveSimulator sim;
    if (phase == kPhases.end() || !sim.start()) {
        result.problems.push_back("no phase or no drive");
        return result;
    }
    aim(sim, fault, slot);
    std::filesystem::remove_all(m_scratch / "state");
    // The window keeps one bootloader link for its whole life, and with it what the link learnt;
    // a program started anew has only the state folder. Each retry leans on its own way alone.
    const auto wire = [retry](UpdateRig& rig) {
        if (retry == Retry::SameProgram) {
            rig.folders.stateFolder.reset();
        }
    };
    std::optional<StartWords> startWords;
    BootloaderIdentity startWordsFor;
    {
        UpdateRig rig(sim.slavePath(), m_scratch);
        wire(rig);
        (void)rig.run(m_reference.firmware);
        result.message = rig.host.messages.empty() ? "(none)" : rig.host.messages.back();
        const std::string& expected = fault == Fault::Corrupt ? phase->corruptMessage : phase->message;
        if (result.message != expected) {
            result.problems.push_back("message \"" + result.message + "\" instead of \"" + expected + "\"");
        }
        checkEndState(rig, sim, result.message, fault == Fault::HangUp, result.problems);
        // A hang-up is told apart from a silent drive in every phase (the last request's lost reply
        // goes unnoticed: the drive was started already).
        const bool lineLost = !rig.host.failures.empty() && rig.host.failures.back() == FailureKind::LineLost;
        if (result.message != kTransferred && lineLost != (fault == Fault::HangUp)) {
            result.problems.push_back(lineLost ? "a lost line without a hang-up"
                                               : "a hang-up not told as a lost line");
        }
        // A request asked again leaves the drive as one uninterrupted update does.
        const bool sameMemory =
            sim.flash().bytes == m_reference.flash.bytes && sim.eeprom().bytes == m_reference.eeprom.bytes;
        if (result.message == kTransferred && !sameMemory) {
            result.problems.push_back("\"" + kTransferred + "\" with a wrong memory");
        }
        startWords = rig.startWords.remembered(rig.bootloader.identity());
        startWordsFor = rig.bootloader.identity();
        // A drive cut off is timed from its last byte: the update before it is an ordinary one,
        // slower or faster with the machine's load, which this clock multiplies tenfold.
        const bool cutOff = fault != Fault::Corrupt;
        const std::int64_t taken = cutOff ? rig.msAfterLastInput() : rig.elapsedMs();
        const std::int64_t bound =
            cutOff ? phase->extraWaitMs + kGoneRetryMs + kWaitsAroundTheCutMs
                   : m_reference.elapsedMs + phase->extraWaitMs + 2000 + m_reference.elapsedMs / 5;
        if (taken > bound) {
            result.problems.push_back("took " + std::to_string(taken) + " ms" +
                                      (cutOff ? " after the drive's last byte" : "") + ", bound " +
                                      std::to_string(bound) + " ms");
        }
    }
    sim.clearFaults();
    std::this_thread::sleep_for(kPauseBeforeRetry);
    if (fault == Fault::HangUp && !reappear(sim)) {
        result.problems.push_back("drive did not reappear");
        return result;
    }
    UpdateRig second(sim.slavePath(), m_scratch);
    wire(second);
    if (startWords && retry == Retry::SameProgram) {
        second.startWords.remember(*startWords, startWordsFor);
    }
    const Outcome outcome = second.run(m_reference.firmware);
    const bool flashSame = sim.flash().bytes == m_reference.flash.bytes;
    const bool eepromSame = sim.eeprom().bytes == m_reference.eeprom.bytes;
    result.retrySucceeded = outcome.done() && flashSame && eepromSame;
    if (!result.retrySucceeded) {
        result.problems.push_back(
            "retry: " +
            (second.host.messages.empty() ? std::string("(no box)") : second.host.messages.back()) +
            (flashSame ? "" : ", flash differs") + (eepromSame ? "" : ", EEPROM differs"));
    }
    return result;
}

void MatrixTally::add(const FaultRun& run)
{
    ++runs;
    retriesSucceeded += run.retrySucceeded ? 1 : 0;
    ++messages[run.message];
}

std::string MatrixTally::summary(const std::string& title) const
{
    std::string text = title + ": " + std::to_string(runs) + " runs, " + std::to_string(retriesSucceeded) +
                       " second updates succeeded";
    for (const auto& [message, count] : messages) {
        text += "\n  " + std::to_string(count) + " x \"" + message + "\"";
    }
    return text;
}

} // namespace zelvano::test
