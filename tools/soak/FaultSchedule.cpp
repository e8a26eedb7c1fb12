/*
 * Draws weighted random fault windows and switches the drawn fault on in the simulated drive. One
 * table holds each fault's name, weight and range of lengths; next() draws from it and name()
 * looks names up in it. next() and apply() take their numbers from the same generator, so a seed
 * repeats a run only if both are called in the same order with the same kinds. Faults are only
 * switched on here; clearing them is left to the caller.
 */
#include "FaultSchedule.h"

#include "sim/DriveSimulator.h"

#include <algorithm>
#include <array>
#include <vector>

namespace zelvano::soak {

namespace {

constexpr std::uint8_t kOperatingDataBlock = 0x1F;
constexpr std::uint8_t kCycleCounter = 0x1D;
constexpr std::size_t kMaxNoiseBytes = 8;

struct FaultEntry {
    FaultKind kind;
    const char* name;
    // How often the schedule picks it, relative to the others.
    int weight;
    std::chrono::milliseconds shortest;
    std::chrono::milliseconds longest;
};

using std::chrono::milliseconds;

// Quiet windows dominate, so most of the run is ordinary polling between faults.
constexpr std::array kFaults{
    FaultEntry{FaultKind::None, "none", 10, milliseconds(1000), milliseconds(10000)},
    FaultEntry{FaultKind::Silence, "silence", 1, milliseconds(200), milliseconds(3000)},
    FaultEntry{FaultKind::BadChecksum, "bad checksum", 2, milliseconds(100), milliseconds(2000)},
    FaultEntry{FaultKind::StatusError, "status error", 2, milliseconds(100), milliseconds(2000)},
    FaultEntry{FaultKind::Overlong, "over-long reply", 2, milliseconds(100), milliseconds(2000)},
    FaultEntry{FaultKind::Noise, "noise", 2, milliseconds(100), milliseconds(1000)},
};

// The search result is dereferenced without an end check, so each FaultKind needs a row in
// kFaults.
const FaultEntry& entryOf(FaultKind kind)
{
    return *std::find_if(kFaults.begin(), kFaults.end(),
                         [kind](const FaultEntry& e) { return e.kind == kind; });
}

} // namespace

FaultSchedule::Window FaultSchedule::next()
{
    std::array<int, kFaults.size()> weights{};
    std::transform(kFaults.begin(), kFaults.end(), weights.begin(),
                   [](const FaultEntry& e) { return e.weight; });
    // The weights add up to 19, so a quiet window comes up with a chance of 10/19 and silence with
    // 1/19.
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    const FaultEntry& entry = kFaults[pick(m_random)];
    // Both ends are included: a silence lasts from 200 to 3000 ms.
    std::uniform_int_distribution<std::int64_t> length(entry.shortest.count(), entry.longest.count());
    return {entry.kind, milliseconds(length(m_random))};
}

void FaultSchedule::apply(FaultKind kind, DriveSimulator& drive)
{
    switch (kind) {
    case FaultKind::None:
        break;
    case FaultKind::Silence:
        drive.setSilent(true);
        break;
    case FaultKind::BadChecksum:
        drive.setBadChecksumOnParameter(kOperatingDataBlock);
        break;
    case FaultKind::StatusError:
        drive.setStatusErrorOnParameter(kOperatingDataBlock);
        break;
    case FaultKind::Overlong:
        // This coin toss uses up a number of the shared generator, so it also shifts the windows
        // drawn later.
        drive.setOverlongReplyOnParameter(m_random() % 2 == 0 ? kOperatingDataBlock : kCycleCounter);
        break;
    case FaultKind::Noise: {
        std::uniform_int_distribution<std::size_t> count(1, kMaxNoiseBytes);
        std::uniform_int_distribution<int> byte(0, 255);
        std::vector<std::uint8_t> noise(count(m_random));
        std::generate(noise.begin(), noise.end(), [&] { return static_cast<std::uint8_t>(byte(m_random)); });
        // The count plus one names the next application request: after 41 requests the burst is
        // set for number 42.
        drive.injectBeforeReplyTo(drive.requestCount(DriveMode::Application) + 1, std::move(noise));
        break;
    }
    }
}

std::string FaultSchedule::name(FaultKind kind)
{
    return entryOf(kind).name;
}

} // namespace zelvano::soak
