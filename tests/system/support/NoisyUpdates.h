#pragma once

#include "ReferenceUpdate.h"
#include "update/MemoryImages.h"
#include "update/StartWordStore.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zelvano {
class DriveSimulator;
}

namespace zelvano::test {

class UpdateRig;

// What one whole update on a noisy line saw, and the second update on a clean line after a failure.
struct NoisyUpdateRun {
    std::string message;
    std::int64_t elapsedMs = 0;
    std::uint64_t flippedBits = 0;
    // Bootloader requests tried again within the update.
    int requestRetries = 0;
    // Ended after the drive's checksums differed from the file's.
    bool verifyMismatch = false;
    bool retried = false;
    bool retrySucceeded = false;
    std::vector<std::string> problems;
};

// An update of a drive whose line goes dead at one request (counted as the drive counts them, a
// damaged or repeated one too), on a noisy line: the box it ended in and how long after the drive's
// last byte.
struct CutOffRun {
    std::string message;
    // From the drive's last byte to the box.
    std::int64_t toBoxMs = 0;
    // Noise may end an update before the request it was to be cut off at.
    bool reachedCut = false;
    std::vector<std::string> problems;
};

// Whole updates of a fresh simulated drive, each on a line with seeded bit errors; an update that
// fails is followed by a second one on a clean line, which must leave the drive exactly as an
// uninterrupted update does.
class NoisyUpdates {
public:
    explicit NoisyUpdates(std::filesystem::path scratch);

    // False when the uninterrupted update that sets the reference failed.
    [[nodiscard]] bool ready() const { return m_reference.succeeded; }
    [[nodiscard]] std::int64_t referenceMs() const { return m_reference.elapsedMs; }
    [[nodiscard]] NoisyUpdateRun run(double bitErrorRate, std::uint64_t seed) const;
    // The first bootloader request of each kind that the update sends, in the update's order.
    [[nodiscard]] std::vector<RequestSlot> firstOfEachKind() const;
    // The drive stops answering at slot, echoes of the synchronisation included; tries per request.
    [[nodiscard]] CutOffRun cutOff(double bitErrorRate, std::uint64_t seed, const RequestSlot& slot,
                                   int tries) const;

private:
    struct LearntStartWords {
        std::optional<StartWords> words;
        BootloaderIdentity forBootloader;
    };

    void judge(const UpdateRig& rig, const DriveSimulator& sim, NoisyUpdateRun& result) const;
    void retry(DriveSimulator& sim, const LearntStartWords& learnt, NoisyUpdateRun& result) const;

    std::filesystem::path m_scratch;
    ReferenceUpdate m_reference;
};

} // namespace zelvano::test
