#include "NoiseTally.h"
#include "NoisySessions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace zelvano::test {
namespace {

// CI runs one session per rate; ZELVANO_NOISY_SESSIONS=N runs N (./run noisy).
constexpr std::size_t kCiSessionsPerRate = 1;

std::size_t sessionsPerRate()
{
    const char* count = std::getenv("ZELVANO_NOISY_SESSIONS");
    const long value = count != nullptr ? std::strtol(count, nullptr, 10) : 0;
    return value > 0 ? static_cast<std::size_t>(value) : kCiSessionsPerRate;
}

struct Rate {
    const char* name;
    double bitErrorRate;
    std::uint64_t firstSeed;
};

class NoisySession : public ::testing::TestWithParam<Rate> {};

TEST_P(NoisySession, ShowsOnlyTheBoxOfEachFaultAndTheDriveHoldsTheWrittenOrThePreviousConfiguration)
{
    SessionTally tally;
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < sessionsPerRate(); ++i) {
        const std::uint64_t seed = GetParam().firstSeed + i;
        const NoisySessionRun run = runNoisySession(GetParam().bitErrorRate, seed);
        tally.add(run);
        for (const std::string& problem : run.problems) {
            ADD_FAILURE() << "seed " << seed << ": " << problem;
        }
    }
    tally.wallTime =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::cout << sessionTallyHeader() << "\n" << tally.row(GetParam().bitErrorRate) << "\n";
}

INSTANTIATE_TEST_SUITE_P(Rates, NoisySession,
                         ::testing::Values(Rate{"OneIn100000", 1e-5, 400000},
                                           Rate{"OneIn10000", 1e-4, 500000}, Rate{"OneIn1000", 1e-3, 600000}),
                         [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
} // namespace zelvano::test
