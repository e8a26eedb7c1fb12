/*
 * Adds up the results of noisy runs and formats them as Markdown table rows, one per bit-error
 * rate. NoiseTally and SessionTally grow by one add() per run, while CutOffTally's lists are
 * filled from outside. add() leaves wallTime alone, so it has to be set before row() prints it.
 * The cells of each row() must keep the number and order of the columns in the matching header
 * function.
 */
#include "NoiseTally.h"

#include "NoisySessions.h"
#include "UpdateEndStates.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace zelvano::test {
namespace {

// Joins the counts in the map's key order: 2 of a and 1 of b become 2 "a"; 1 "b". An empty map
// gives an empty cell.
std::string counted(const std::map<std::string, std::size_t>& counts)
{
    std::string text;
    for (const auto& [what, count] : counts) {
        text += (text.empty() ? "" : "; ") + std::to_string(count) + " \"" + what + "\"";
    }
    return text;
}

// The middle value (the lower of the two middle ones) and the largest; 0 for none.
template <class Value> std::pair<Value, Value> medianAndMax(std::vector<Value> values)
{
    // Must come first, since back() needs at least one element.
    if (values.empty()) {
        return {0, 0};
    }
    std::sort(values.begin(), values.end());
    // Sorting is free to reorder, as the vector is a copy. For 1, 3, 5, 9 the index is (4 - 1) / 2
    // = 1, so the pair is 3 and 9.
    return {values[(values.size() - 1) / 2], values.back()};
}

std::string seconds(std::int64_t ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms) / 1000.0);
    return text;
}

} // namespace

// Each call adds one entry to elapsedMs and to requestRetries whatever the outcome, so the medians
// cover failed updates as well as successful ones.
void NoiseTally::add(const std::string& outcome, std::int64_t elapsed, std::uint64_t flipped,
                     int retriesWithin, bool verifyMismatch, bool retried, bool retrySucceeded, bool problems)
{
    verifyMismatches += verifyMismatch ? 1 : 0;
    ++runs;
    ++outcomes[outcome];
    flippedBits += flipped;
    elapsedMs.push_back(elapsed);
    requestRetries.push_back(retriesWithin);
    retries += retried ? 1 : 0;
    retriesSucceeded += retrySucceeded ? 1 : 0;
    runsWithProblems += problems ? 1 : 0;
}

std::string NoiseTally::row(double rate) const
{
    const std::string seen = counted(outcomes);
    const auto [medianRetries, mostRetries] = medianAndMax(requestRetries);
    const auto [medianMs, longestMs] = medianAndMax(elapsedMs);
    std::int64_t totalMs = 0;
    for (const std::int64_t ms : elapsedMs) {
        totalMs += ms;
    }
    // row() is const, so the map's operator[] is not available, and at() throws for a missing key.
    // The count() test turns a rate without any success into 0.
    const auto successes = outcomes.count(boxes::kTransferred) != 0 ? outcomes.at(boxes::kTransferred) : 0;
    char text[1024];
    // The rate is printed with one digit, 0.00001 as 1e-05. The mean time is a whole-millisecond
    // division, guarded so that a tally without runs prints 0.0 s.
    std::snprintf(
        text, sizeof text,
        "| %.0e | %zu | %llu | %zu | %s | %zu | %d / %d | %s / %s | %s | %zu of %zu | %zu | %.0f s |", rate,
        runs, static_cast<unsigned long long>(flippedBits), successes, seen.c_str(), verifyMismatches,
        medianRetries, mostRetries, seconds(medianMs).c_str(), seconds(longestMs).c_str(),
        seconds(runs ? totalMs / static_cast<std::int64_t>(runs) : 0).c_str(), retriesSucceeded, retries,
        runsWithProblems, static_cast<double>(wallTime.count()) / 1000.0);
    return text;
}

std::string tallyHeader()
{
    return "| bit-error rate | updates | bits flipped | successes | outcomes | of them after a verify "
           "mismatch | "
           "retries per update (median / "
           "most) | time per update (median / longest, wall clock) | mean time | second updates that "
           "restored "
           "the drive | runs with a fault | wall time |\n"
           "|---|---|---|---|---|---|---|---|---|---|---|---|";
}

// The table has one column for the rate and one per entry of phases, so singleAndDefaultMs needs
// as many pairs as phases, in the same order.
std::string CutOffTally::header() const
{
    std::string text = "| bit-error rate |";
    std::string rule = "|---|";
    for (const std::string& phase : phases) {
        text += " " + phase + " |";
        rule += "---|";
    }
    return text + "\n" + rule;
}

std::string CutOffTally::row(double rate) const
{
    char text[32];
    std::snprintf(text, sizeof text, "| %.0e |", rate);
    std::string line = text;
    for (const auto& [singleMs, defaultMs] : singleAndDefaultMs) {
        // The one-try time carries the mark for the whole pair: when it is negative, defaultMs is
        // not looked at.
        line += singleMs < 0 ? std::string(" noise ended it first |")
                             : " " + seconds(singleMs) + " / " + seconds(defaultMs) + " |";
    }
    return line;
}

} // namespace zelvano::test

namespace zelvano::test {

// Boxes are summed by how often they were shown, so a session with three equal boxes adds 3, while
// sessionsWithProblems grows by at most 1 per session however many problems it lists.
void SessionTally::add(const NoisySessionRun& run)
{
    ++sessions;
    sessionsWithProblems += run.problems.empty() ? 0 : 1;
    flippedBits += run.flippedBits;
    exchanges += run.exchanges;
    connects += run.connects;
    repeats += run.repeats;
    pollingMs += run.pollingMs;
    ++configurations[describe(run.configuration)];
    for (const auto& [box, count] : run.boxes) {
        boxes[box] += count;
    }
}

std::string SessionTally::row(double rate) const
{
    char text[64];
    std::snprintf(text, sizeof text, "| %.0e | %zu | ", rate, sessions);
    // Polling and wall time are cut to whole seconds, not rounded: 12900 ms prints as 12 s.
    return text + std::to_string(pollingMs / 1000) + " s | " + std::to_string(flippedBits) + " | " +
           std::to_string(exchanges) + " | " + std::to_string(repeats) + " | " + std::to_string(connects) +
           " | " + counted(configurations) + " | " + counted(boxes) + " | " +
           std::to_string(sessionsWithProblems) + " | " + std::to_string(wallTime.count() / 1000) + " s |";
}

std::string sessionTallyHeader()
{
    return "| bit-error rate | sessions | polling | bits flipped | requests | requests asked again | connect "
           "tries | configuration after the write | boxes | sessions with a fault | wall time |\n"
           "|---|---|---|---|---|---|---|---|---|---|---|";
}

std::size_t runsPerRate(const char* variable, std::size_t ciRuns)
{
    // An unset variable, text that does not begin with a number, zero and negative numbers all end
    // in ciRuns.
    const char* count = std::getenv(variable);
    const long value = count != nullptr ? std::strtol(count, nullptr, 10) : 0;
    return value > 0 ? static_cast<std::size_t>(value) : ciRuns;
}

} // namespace zelvano::test
