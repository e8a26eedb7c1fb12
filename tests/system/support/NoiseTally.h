#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zelvano::test {

struct NoisySessionRun;

// One bit-error rate of a noisy run: its name in the test's name, the rate, and the first seed of
// its runs (each run takes the next).
struct NoisyRate {
    const char* name;
    double bitErrorRate;
    std::uint64_t firstSeed;
    // The whole updates CI runs at this rate, one per test case.
    std::size_t ciUpdates = 1;
};

// How many runs per rate: the positive whole number in the environment variable (./run noisy sets
// it), else the few that CI runs.
[[nodiscard]] std::size_t runsPerRate(const char* variable, std::size_t ciRuns);

// Counts over the runs at one bit-error rate: how each ended, how the second tries went, and the time.
struct NoiseTally {
    std::size_t runs = 0;
    std::size_t retries = 0;
    std::size_t retriesSucceeded = 0;
    std::size_t runsWithProblems = 0;
    std::size_t verifyMismatches = 0;
    std::uint64_t flippedBits = 0;
    std::vector<std::int64_t> elapsedMs;
    std::vector<int> requestRetries;
    std::chrono::milliseconds wallTime{0};
    std::map<std::string, std::size_t> outcomes;

    void add(const std::string& outcome, std::int64_t elapsed, std::uint64_t flipped, int retriesWithin,
             bool verifyMismatch, bool retried, bool retrySucceeded, bool problems);
    // One line of a Markdown table: rate, runs, flipped bits, each outcome, retries within the
    // updates, second tries, times.
    [[nodiscard]] std::string row(double rate) const;
};

// The header that row() fits under.
[[nodiscard]] std::string tallyHeader();

// The time to the box of a drive cut off at the first request of each phase, with one try and with
// the default: "| 1e-05 | 5.1 s / 5.4 s | ..."; a negative time where noise ended an update first.
struct CutOffTally {
    std::vector<std::string> phases;
    std::vector<std::pair<std::int64_t, std::int64_t>> singleAndDefaultMs;
    [[nodiscard]] std::string header() const;
    [[nodiscard]] std::string row(double rate) const;
};

// Counts over the sessions of the application protocol at one bit-error rate.
struct SessionTally {
    std::size_t sessions = 0;
    std::size_t sessionsWithProblems = 0;
    std::uint64_t flippedBits = 0;
    std::uint64_t exchanges = 0;
    std::size_t connects = 0;
    std::uint64_t repeats = 0;
    std::int64_t pollingMs = 0;
    std::map<std::string, std::size_t> configurations;
    std::map<std::string, std::size_t> boxes;
    std::chrono::milliseconds wallTime{0};

    void add(const NoisySessionRun& run);
    [[nodiscard]] std::string row(double rate) const;
};

[[nodiscard]] std::string sessionTallyHeader();

} // namespace zelvano::test
