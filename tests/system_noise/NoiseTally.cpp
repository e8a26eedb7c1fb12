#include "NoiseTally.h"

#include <cstdio>

namespace zelvano::test {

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
    std::string seen;
    for (const auto& [outcome, count] : outcomes) {
        seen += (seen.empty() ? "" : "; ") + std::to_string(count) + " \"" + outcome + "\"";
    }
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
