#include "support/ScratchFolder.h"
#include "system/support/FaultMatrix.h"
#include "system/support/NoiseTally.h"
#include "system/support/NoisyUpdates.h"
#include "update/BootRetry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <tuple>

namespace zelvano::test {
namespace {

// CI runs a few seeds per rate, one update per test case (an update on the paced line takes about
// 15 s); ZELVANO_NOISY_UPDATES=N runs N from the first part's seed on (./run noisy), the other parts
// then run none. ZELVANO_NOISY_SEED_OFFSET=K starts K seeds later, so one rate can run in several
// processes side by side.
constexpr std::size_t kCiParts = 3;
constexpr std::uint8_t kRunCommand = 0x08;
// The EEPROM read, whose retry comes early in the update.
constexpr std::array<std::uint8_t, 1> kCiCutOffCommands{0x05};

class NoisyUpdate : public ::testing::TestWithParam<std::tuple<NoisyRate, std::size_t>> {};

TEST_P(NoisyUpdate, EndsInSuccessWithTheFilesMemoryOrInItsPhasesBoxAndASecondUpdateRestoresTheDrive)
{
    const auto& [rate, part] = GetParam();
    const std::size_t runs = runsPerRate("ZELVANO_NOISY_UPDATES", 1);
    const bool ci = runs == 1;
    if (!ci && part > 0) {
        GTEST_SKIP() << "the first part runs every update";
    }
    if (ci && part >= rate.ciUpdates) {
        GTEST_SKIP() << "CI runs " << rate.ciUpdates << " updates at this rate";
    }
    ScratchFolder scratch;
    const NoisyUpdates updates(scratch.path());
    ASSERT_TRUE(updates.ready()) << "the uninterrupted update failed";
    NoiseTally tally;
    const auto start = std::chrono::steady_clock::now();
    const std::size_t offset = runsPerRate("ZELVANO_NOISY_SEED_OFFSET", 0);
    for (std::size_t i = 0; i < runs; ++i) {
        const std::uint64_t seed = rate.firstSeed + offset + part + i;
        const NoisyUpdateRun run = updates.run(rate.bitErrorRate, seed);
        tally.add(run.message, run.elapsedMs, run.flippedBits, run.requestRetries, run.verifyMismatch,
                  run.retried, run.retrySucceeded, !run.problems.empty());
        for (const std::string& problem : run.problems) {
            ADD_FAILURE() << "seed " << seed << ": " << problem;
        }
    }
    tally.wallTime =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::cout << "whole updates, uninterrupted " << updates.referenceMs() << " ms (drive clock, unpaced)\n"
              << tallyHeader() << "\n"
              << tally.row(rate.bitErrorRate) << "\n";
}

// A drive whose line goes dead at the first request of each phase ends in that phase's box; the
// time to the box with one try against the default shows what the retries add for a drive that
// is gone. CI cuts off in two phases per rate, ./run noisy in every one but the start.
class NoisyCutOff : public ::testing::TestWithParam<NoisyRate> {};

TEST_P(NoisyCutOff, EndsInItsPhasesBoxAboutAsSoonAsWithOneTry)
{
    // A retry's brief synchronisation: three STX bytes given 30 ms each for their echo, on a loaded
    // machine somewhat more.
    constexpr std::int64_t kBriefRetryMs = 500;
    ScratchFolder scratch;
    const NoisyUpdates updates(scratch.path());
    ASSERT_TRUE(updates.ready()) << "the uninterrupted update failed";
    const bool full = runsPerRate("ZELVANO_NOISY_UPDATES", 1) > 1;
    CutOffTally tally;
    for (const RequestSlot& slot : updates.firstOfEachKind()) {
        const bool inCi = std::find(kCiCutOffCommands.begin(), kCiCutOffCommands.end(), slot.command) !=
                          kCiCutOffCommands.end();
        if (slot.command == kRunCommand || (!full && !inCi)) {
            continue;
        }
        const std::uint64_t seed = GetParam().firstSeed + slot.number;
        const CutOffRun single = updates.cutOff(GetParam().bitErrorRate, seed, slot, 1);
        const CutOffRun retried = updates.cutOff(GetParam().bitErrorRate, seed, slot, kDefaultBootTries);
        for (const CutOffRun* run : {&single, &retried}) {
            for (const std::string& problem : run->problems) {
                ADD_FAILURE() << describe(slot) << ": " << problem;
            }
        }
        const bool comparable = single.reachedCut && retried.reachedCut && single.message == retried.message;
        if (comparable) {
            EXPECT_LE(retried.toBoxMs, single.toBoxMs + kBriefRetryMs) << describe(slot);
        }
        tally.phases.push_back(describe(slot));
        tally.singleAndDefaultMs.emplace_back(comparable ? single.toBoxMs : -1,
                                              comparable ? retried.toBoxMs : -1);
    }
    std::cout << "drive cut off, from its last byte to the box: one try / " << kDefaultBootTries
              << " tries (wall clock, paced line)\n"
              << tally.header() << "\n"
              << tally.row(GetParam().bitErrorRate) << "\n";
}

// At 1e-3 an update fails and a second one restores the drive, more than a test case may take: CI
// leaves that rate's updates to ./run noisy.
const auto kRates = ::testing::Values(
    NoisyRate{"OneIn1000000", 1e-6, 700000, 1}, NoisyRate{"OneIn100000", 1e-5, 100000, kCiParts},
    NoisyRate{"OneIn10000", 1e-4, 200000, kCiParts}, NoisyRate{"OneIn1000", 1e-3, 300000, 0});

INSTANTIATE_TEST_SUITE_P(Rates, NoisyUpdate,
                         ::testing::Combine(kRates, ::testing::Range<std::size_t>(0, kCiParts)),
                         [](const auto& tested) {
                             return std::string(std::get<0>(tested.param).name) + "_" +
                                    std::to_string(std::get<1>(tested.param));
                         });
INSTANTIATE_TEST_SUITE_P(Rates, NoisyCutOff, kRates,
                         [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
} // namespace zelvano::test
