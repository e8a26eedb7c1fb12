/*
 * Runs whole sessions on a noisy line at three bit error rates and turns each problem a session
 * returns into a test failure. One test case handles one rate: it works through consecutive seeds,
 * adds each run to a tally and prints the tally at the end.
 */
#include "system/support/NoiseTally.h"
#include "system/support/NoisySessions.h"

#include <gtest/gtest.h>

#include <iostream>

namespace zelvano::test {
namespace {

// CI runs one session per rate with 15 s of polling; ZELVANO_NOISY_SESSIONS=N runs N, each polling
// for ZELVANO_NOISY_POLLING_SECONDS (./run noisy: ten minutes).
constexpr std::size_t kCiSessionsPerRate = 1;
constexpr std::size_t kCiPollingSeconds = 15;
constexpr std::int64_t kMillisecondsPerSecond = 1000;

class NoisySession : public ::testing::TestWithParam<NoisyRate> {};

TEST_P(NoisySession, ShowsOnlyTheBoxOfEachFaultAndTheDriveHoldsTheWrittenOrThePreviousConfiguration)
{
    SessionTally tally;
    const auto start = std::chrono::steady_clock::now();
    const std::size_t runs = runsPerRate("ZELVANO_NOISY_SESSIONS", kCiSessionsPerRate);
    // Converted before multiplying, so the product is formed in 64 bits: 15 s become 15000 ms.
    const auto pollingMs =
        static_cast<std::int64_t>(runsPerRate("ZELVANO_NOISY_POLLING_SECONDS", kCiPollingSeconds)) *
        kMillisecondsPerSecond;
    for (std::size_t i = 0; i < runs; ++i) {
        // The seed depends only on the rate and the index, so the third run at 1e-4 has seed
        // 500002.
        const std::uint64_t seed = GetParam().firstSeed + i;
        const NoisySessionRun run = runNoisySession(GetParam().bitErrorRate, seed, pollingMs);
        tally.add(run);
        for (const std::string& problem : run.problems) {
            // This failure does not end the test, so the remaining seeds still run and the tally
            // covers them all.
            ADD_FAILURE() << "seed " << seed << ": " << problem;
        }
    }
    tally.wallTime =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::cout << sessionTallyHeader() << "\n" << tally.row(GetParam().bitErrorRate) << "\n";
}

INSTANTIATE_TEST_SUITE_P(Rates, NoisySession,
                         ::testing::Values(NoisyRate{"OneIn100000", 1e-5, 400000},
                                           NoisyRate{"OneIn10000", 1e-4, 500000},
                                           NoisyRate{"OneIn1000", 1e-3, 600000}),
                         [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
} // namespace zelvano::test
