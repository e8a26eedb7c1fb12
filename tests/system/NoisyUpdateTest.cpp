#include "support/ScratchFolder.h"
#include "system/support/NoiseTally.h"
#include "system/support/NoisyUpdates.h"

#include <gtest/gtest.h>

#include <iostream>

namespace zelvano::test {
namespace {

// CI runs a few seeds per rate; ZELVANO_NOISY_UPDATES=N runs N (./run noisy).
constexpr std::size_t kCiUpdatesPerRate = 3;

class NoisyUpdate : public ::testing::TestWithParam<NoisyRate> {};

TEST_P(NoisyUpdate, EndsInSuccessWithTheFilesMemoryOrInItsPhasesBoxAndASecondUpdateRestoresTheDrive)
{
    ScratchFolder scratch;
    const NoisyUpdates updates(scratch.path());
    ASSERT_TRUE(updates.ready()) << "the uninterrupted update failed";
    NoiseTally tally;
    const auto start = std::chrono::steady_clock::now();
    const std::size_t runs = runsPerRate("ZELVANO_NOISY_UPDATES", kCiUpdatesPerRate);
    for (std::size_t i = 0; i < runs; ++i) {
        const std::uint64_t seed = GetParam().firstSeed + i;
        const NoisyUpdateRun run = updates.run(GetParam().bitErrorRate, seed);
        tally.add(run.message, run.elapsedMs, run.flippedBits, run.retried, run.retrySucceeded,
                  !run.problems.empty());
        for (const std::string& problem : run.problems) {
            ADD_FAILURE() << "seed " << seed << ": " << problem;
        }
    }
    tally.wallTime =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::cout << "whole updates, uninterrupted " << updates.referenceMs() << " ms (drive clock)\n"
              << tallyHeader() << "\n"
              << tally.row(GetParam().bitErrorRate) << "\n";
}

INSTANTIATE_TEST_SUITE_P(Rates, NoisyUpdate,
                         ::testing::Values(NoisyRate{"OneIn100000", 1e-5, 100000},
                                           NoisyRate{"OneIn10000", 1e-4, 200000},
                                           NoisyRate{"OneIn1000", 1e-3, 300000}),
                         [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
} // namespace zelvano::test
