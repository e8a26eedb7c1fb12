#include "NoisyUpdates.h"

#include "UpdateEndStates.h"
#include "UpdateRig.h"
#include "sim/DriveSimulator.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <thread>

namespace zelvano::test {
namespace {

using namespace boxes;

constexpr std::int64_t kBootTimeoutMs = 5000;
constexpr std::int64_t kReplyTimeoutMs = 3000;
// Every info request but the last may be lost and the bootloader still found.
constexpr std::int64_t kFindRetriesMs = 4 * kBootTimeoutMs;
constexpr std::int64_t kStartApplicationMs = 1000;
// The search's further rounds, each a brief probe, the restart request's reply time-out and the
// break.
constexpr std::int64_t kFurtherRoundsMs = 2 * (300 + 200 + kReplyTimeoutMs + 1000);

// A retry may first let a cut-off reply end, then gives the echo a moment, erases a block before it
// writes it again, and waits for a reply once more.
constexpr std::int64_t kRetryMs = 1000 + 300 + 300 + kBootTimeoutMs;

// The longest an update may wait on lost replies before it ends in a box. A lost probe or a lost
// reply to the restart costs a reply time-out, lost info requests their time-outs; then the box's
// own phase adds what a lost reply costs there (a lost write reply also costs the verify and the
// erase of the top block theirs).
struct Deadline {
    const std::string& message;
    std::int64_t waitsMs;
};
const std::array<Deadline, 6> kDeadlines{{
    {kNotFound, kReplyTimeoutMs + kFindRetriesMs + kFurtherRoundsMs + kBootTimeoutMs},
    {kEepromRead, kReplyTimeoutMs + kFindRetriesMs + kFurtherRoundsMs + kBootTimeoutMs},
    {kFlashRead, kReplyTimeoutMs + kFindRetriesMs + kFurtherRoundsMs + kBootTimeoutMs},
    {kFlashErase, kReplyTimeoutMs + kFindRetriesMs + kFurtherRoundsMs + kBootTimeoutMs},
    {kNotTransferred, kReplyTimeoutMs + kFindRetriesMs + kFurtherRoundsMs + 3 * kBootTimeoutMs},
    {kTransferred, kReplyTimeoutMs + kFindRetriesMs + kFurtherRoundsMs + kStartApplicationMs},
}};

const std::string kVerifyFailedStatus = "Bootloader: Verify Fehlgeschlagen";

// The technician's pause before trying again: longer than the drive takes to forget a partial frame.
constexpr auto kPauseBeforeRetry = std::chrono::milliseconds(150);

std::string lastBox(const RecordingHost& host)
{
    return host.messages.empty() ? std::string("(none)") : host.messages.back();
}

// A line paced at 19200 baud, so that the update's times are the product's wall times.
DriveSimulatorOptions pacedLine()
{
    DriveSimulatorOptions options;
    options.wire.throttle = true;
    return options;
}

// The rig on the wall clock.
void onTheWallClock(UpdateRig& rig)
{
    rig.clock.setFactor(1);
}

// How long the bytes of an update took on the paced line, one way and the other.
std::int64_t wireMs(const UpdateRig& rig)
{
    constexpr std::int64_t kByteMicroseconds = 521;
    return static_cast<std::int64_t>(rig.port.written.size() + rig.port.bytesRead) * kByteMicroseconds / 1000;
}

} // namespace

NoisyUpdates::NoisyUpdates(std::filesystem::path scratch)
    : m_scratch(std::move(scratch)), m_reference(ReferenceUpdate::run(m_scratch))
{
}

NoisyUpdateRun NoisyUpdates::run(double bitErrorRate, std::uint64_t seed) const
{
    NoisyUpdateRun result;
    DriveSimulator sim(pacedLine());
    if (!sim.start()) {
        result.problems.push_back("no drive");
        return result;
    }
    sim.setBitErrors(bitErrorRate, seed);
    LearntStartWords learnt;
    {
        UpdateRig rig(sim.slavePath(), m_scratch);
        onTheWallClock(rig);
        (void)rig.run(m_reference.firmware);
        result.requestRetries = rig.bootloader.retries() + rig.exchange.link().repeats();
        const auto& statuses = rig.host.statusTexts;
        result.verifyMismatch =
            std::find(statuses.begin(), statuses.end(), kVerifyFailedStatus) != statuses.end();
        judge(rig, sim, result);
        learnt = {rig.startWords.remembered(rig.bootloader.identity()), rig.bootloader.identity()};
    }
    if (result.message == kTransferred || !isUpdateEndBox(result.message)) {
        return result;
    }
    sim.setBitErrors(0.0, seed);
    retry(sim, learnt, result);
    return result;
}

void NoisyUpdates::judge(const UpdateRig& rig, const DriveSimulator& sim, NoisyUpdateRun& result) const
{
    result.message = lastBox(rig.host);
    result.elapsedMs = rig.elapsedMs();
    result.flippedBits = sim.wireCounts().flippedBits;
    const auto* deadline = std::find_if(kDeadlines.begin(), kDeadlines.end(),
                                        [&result](const Deadline& d) { return d.message == result.message; });
    if (deadline == kDeadlines.end()) {
        result.problems.push_back("ended with \"" + result.message + "\"");
        return;
    }
    checkEndState(rig, sim, result.message, false, result.problems);
    const std::int64_t bound = m_reference.elapsedMs + wireMs(rig) + deadline->waitsMs +
                               result.requestRetries * kRetryMs + 2000 + m_reference.elapsedMs / 5;
    if (result.elapsedMs > bound) {
        result.problems.push_back("took " + std::to_string(result.elapsedMs) + " ms, bound " +
                                  std::to_string(bound) + " ms");
    }
    if (result.message != kTransferred) {
        return;
    }
    if (sim.flash().bytes != m_reference.flash.bytes || sim.eeprom().bytes != m_reference.eeprom.bytes) {
        result.problems.push_back("\"" + kTransferred + "\" with a wrong memory");
    }
    if (sim.mode() != DriveMode::Application) {
        result.problems.push_back("\"" + kTransferred + "\" but the drive stayed in its bootloader");
    }
}

std::vector<RequestSlot> NoisyUpdates::firstOfEachKind() const
{
    std::vector<RequestSlot> firsts;
    for (const RequestSlot& slot : m_reference.requests) {
        const bool seen = std::any_of(firsts.begin(), firsts.end(), [&slot](const RequestSlot& first) {
            return first.command == slot.command;
        });
        if (slot.mode == DriveMode::Bootloader && !seen) {
            firsts.push_back(slot);
        }
    }
    return firsts;
}

CutOffRun NoisyUpdates::cutOff(double bitErrorRate, std::uint64_t seed, const RequestSlot& slot,
                               int tries) const
{
    CutOffRun result;
    DriveSimulator sim(pacedLine());
    if (!sim.start()) {
        result.problems.push_back("no drive");
        return result;
    }
    sim.setBitErrors(bitErrorRate, seed);
    sim.silenceFromRequest(slot.mode, slot.number);
    UpdateRig rig(sim.slavePath(), m_scratch);
    onTheWallClock(rig);
    rig.bootloader.setTries(tries);
    (void)rig.run(m_reference.firmware);
    result.toBoxMs = rig.msAfterLastInput();
    result.message = lastBox(rig.host);
    result.reachedCut = sim.requestCount(slot.mode) >= slot.number;
    if (!isUpdateEndBox(result.message) || result.message == kTransferred) {
        result.problems.push_back("ended with \"" + result.message + "\"");
        return result;
    }
    checkEndState(rig, sim, result.message, false, result.problems);
    return result;
}

void NoisyUpdates::retry(DriveSimulator& sim, const LearntStartWords& learnt, NoisyUpdateRun& result) const
{
    result.retried = true;
    std::this_thread::sleep_for(kPauseBeforeRetry);
    UpdateRig retry(sim.slavePath(), m_scratch);
    onTheWallClock(retry);
    // The window keeps one service for its whole life, and with it the start words it learnt.
    if (learnt.words) {
        retry.startWords.remember(*learnt.words, learnt.forBootloader);
    }
    const Outcome outcome = retry.run(m_reference.firmware);
    const bool flashSame = sim.flash().bytes == m_reference.flash.bytes;
    const bool eepromSame = sim.eeprom().bytes == m_reference.eeprom.bytes;
    result.retrySucceeded = outcome.done() && flashSame && eepromSame;
    if (!result.retrySucceeded) {
        result.problems.push_back("second update: " + lastBox(retry.host) +
                                  (flashSame ? "" : ", flash differs") +
                                  (eepromSame ? "" : ", EEPROM differs"));
    }
}

} // namespace zelvano::test
