#include "NoiseTally.h"
#include "NoisyUpdates.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace zelvano::test {
namespace {

// CI runs a few seeds per rate; ZELVANO_NOISY_UPDATES=N runs N (./run noisy).
constexpr std::size_t kCiUpdatesPerRate = 3;

std::size_t updatesPerRate()
{
    const char* count = std::getenv("ZELVANO_NOISY_UPDATES");
    const long value = count != nullptr ? std::strtol(count, nullptr, 10) : 0;
    return value > 0 ? static_cast<std::size_t>(value) : kCiUpdatesPerRate;
}

struct Rate {
    const char* name;
    double bitErrorRate;
    std::uint64_t firstSeed;
};

class NoisyUpdate : public ::testing::TestWithParam<Rate> {};

TEST_P(NoisyUpdate, EndsInSuccessWithTheFilesMemoryOrInItsPhasesBoxAndASecondUpdateRestoresTheDrive)
{
    ScratchFolder scratch;
    const NoisyUpdates updates(scratch.path());
    ASSERT_TRUE(updates.ready()) << "the uninterrupted update failed";
    NoiseTally tally;
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < updatesPerRate(); ++i) {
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
                         ::testing::Values(Rate{"OneIn100000", 1e-5, 100000},
                                           Rate{"OneIn10000", 1e-4, 200000}, Rate{"OneIn1000", 1e-3, 300000}),
                         [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
} // namespace zelvano::test
