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
    bool retried = false;
    bool retrySucceeded = false;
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
