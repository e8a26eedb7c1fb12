#include "NoiseTally.h"

#include "NoisySessions.h"

#include <cstdio>
#include <cstdlib>

namespace zelvano::test {
namespace {

std::string counted(const std::map<std::string, std::size_t>& counts)
{
    std::string text;
    for (const auto& [what, count] : counts) {
        text += (text.empty() ? "" : "; ") + std::to_string(count) + " \"" + what + "\"";
    }
    return text;
}

} // namespace

void NoiseTally::add(const std::string& outcome, std::int64_t elapsedMs, std::uint64_t flipped, bool retried,
                     bool retrySucceeded, bool problems)
{
    ++runs;
    ++outcomes[outcome];
    flippedBits += flipped;
    totalMs += elapsedMs;
    longestMs = std::max(longestMs, elapsedMs);
    retries += retried ? 1 : 0;
    retriesSucceeded += retrySucceeded ? 1 : 0;
    runsWithProblems += problems ? 1 : 0;
}

std::string NoiseTally::row(double rate) const
{
    const std::string seen = counted(outcomes);
    char text[512];
    std::snprintf(
        text, sizeof text, "| %.0e | %zu | %llu | %s | %zu of %zu | %zu | %.1f s / %.1f s | %.0f s |", rate,
        runs, static_cast<unsigned long long>(flippedBits), seen.c_str(), retriesSucceeded, retries,
        runsWithProblems, runs ? static_cast<double>(totalMs) / 1000.0 / static_cast<double>(runs) : 0.0,
        static_cast<double>(longestMs) / 1000.0, static_cast<double>(wallTime.count()) / 1000.0);
    return text;
}

std::string tallyHeader()
{
    return "| bit-error rate | runs | bits flipped | outcomes | second tries restored | runs with a fault | "
           "mean / longest (drive clock) | wall time |\n"
           "|---|---|---|---|---|---|---|---|";
}

} // namespace zelvano::test

namespace zelvano::test {

void SessionTally::add(const NoisySessionRun& run)
{
    ++sessions;
    sessionsWithProblems += run.problems.empty() ? 0 : 1;
    flippedBits += run.flippedBits;
    exchanges += run.exchanges;
    connects += run.connects;
    ++configurations[describe(run.configuration)];
    for (const auto& [box, count] : run.boxes) {
        boxes[box] += count;
    }
}

std::string SessionTally::row(double rate) const
{
    char text[64];
    std::snprintf(text, sizeof text, "| %.0e | %zu | ", rate, sessions);
    return text + std::to_string(flippedBits) + " | " + std::to_string(exchanges) + " | " +
           std::to_string(connects) + " | " + counted(configurations) + " | " + counted(boxes) + " | " +
           std::to_string(sessionsWithProblems) + " | " + std::to_string(wallTime.count() / 1000) + " s |";
}

std::string sessionTallyHeader()
{
    return "| bit-error rate | sessions | bits flipped | requests | connect tries | configuration after the "
           "write | "
           "boxes | sessions with a fault | wall time |\n"
           "|---|---|---|---|---|---|---|---|---|";
}

std::size_t runsPerRate(const char* variable, std::size_t ciRuns)
{
    const char* count = std::getenv(variable);
    const long value = count != nullptr ? std::strtol(count, nullptr, 10) : 0;
    return value > 0 ? static_cast<std::size_t>(value) : ciRuns;
}

} // namespace zelvano::test
