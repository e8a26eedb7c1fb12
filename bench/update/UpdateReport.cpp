/*
 * Prints the measured wall time of each recorded update beside a computed floor, with ratios,
 * goals and CPU shares. Each run goes through printRun, which derives the floor from the run's own
 * traffic and timings and adds further ratios when the route passes through a server. The whole
 * list travels along, because a server run without delay is compared with a matching terminal run
 * found in it. A failed run shows its failure text and no figures.
 */
#include "UpdateReport.h"

#include <string>

namespace zelvano::bench {
namespace {

double percentOf(double part, double whole)
{
    // A whole of zero or less gives 0 instead of a division by zero.
    return whole > 0 ? 100.0 * part / whole : 0.0;
}

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

std::string routeText(const UpdateRoute& route)
{
    if (!route.throughServer) {
        return "on the simulator's terminal";
    }
    return route.oneWay.count() == 0
               ? "through ser2net on loopback"
               : "through ser2net behind a relay, " + std::to_string(route.oneWay.count()) + " ms each way";
}

// The same update on the simulator's own terminal, for a run through the server.
const UpdateRun* terminalRunLike(const UpdateRun& run, const std::vector<UpdateRun>& runs)
{
    // The first match wins, so the order of the list decides between repeated runs. Failed runs
    // are passed over, since their time is no reference.
    for (const UpdateRun& other : runs) {
        if (!other.route.throughServer && other.adapterLatency == run.adapterLatency &&
            other.failure.empty()) {
            return &other;
        }
    }
    return nullptr;
}

void printServerRatios(const UpdateRun& run, double floor, const std::vector<UpdateRun>& runs, std::FILE* out)
{
    if (run.route.oneWay.count() == 0) {
        // Without a successful terminal run at the same adapter latency there is nothing to
        // compare with, and the line is left out.
        if (const UpdateRun* terminal = terminalRunLike(run, runs)) {
            const double ratio = run.wallSeconds / terminal->wallSeconds;
            std::fprintf(out, "  %-46s %8s %10.3f  (goal <= %.2f: %s)\n", "wall / the same on the terminal",
                         "", ratio, kServerRatioGoal, verdict(ratio <= kServerRatioGoal));
        }
        return;
    }
    // Adds the network's share to the floor: 500 turnarounds with a round trip of 20 ms raise the
    // bound by 10 s.
    const double bound = floor + roundTripSeconds(run);
    const double ratio = run.wallSeconds / bound;
    std::fprintf(out, "  %-46s %8llu %10.3f\n", "not in the floor: one round trip per turnaround",
                 static_cast<unsigned long long>(run.traffic.turnarounds), roundTripSeconds(run));
    // Only this one delay is judged against the goal; other delays print the same ratio without a
    // verdict.
    if (run.route.oneWay == kOneWayOfTheGoal) {
        std::fprintf(out, "  %-46s %8s %10.3f  (goal <= %.2f: %s)\n", "wall / (floor + round trips)", "",
                     ratio, kDelayedRatioGoal, verdict(ratio <= kDelayedRatioGoal));
    } else {
        std::fprintf(out, "  %-46s %8s %10.3f  (for information)\n", "wall / (floor + round trips)", "",
                     ratio);
    }
}

void printRun(const UpdateRun& run, const std::vector<UpdateRun>& runs, std::FILE* out)
{
    std::fprintf(out, "\nWhole firmware update, 19200 baud both ways, adapter latency %lld ms, %s\n",
                 static_cast<long long>(run.adapterLatency.count()), routeText(run.route).c_str());
    if (!run.failure.empty()) {
        std::fprintf(out, "  FAILED: %s\n", run.failure.c_str());
        return;
    }
    const std::vector<FloorTerm> terms = floorTerms(run.traffic, run.timings);
    const double floor = floorSeconds(terms);
    std::fprintf(out, "  %-46s %8s %10s\n", "floor term", "count", "seconds");
    // The term for the overlapping echoes is negative or zero, so the seconds column adds up to
    // the floor line printed after it.
    for (const FloorTerm& term : terms) {
        std::fprintf(out, "  %-46s %8llu %10.3f\n", term.what.c_str(),
                     static_cast<unsigned long long>(term.count), term.seconds);
    }
    std::fprintf(out, "  %-46s %8s %10.3f\n", "floor", "", floor);
    std::fprintf(out, "  %-46s %8s %10.3f\n", "wall time of the update", "", run.wallSeconds);
    // A latency equal to the goal's is still judged; above it the ratio is printed for information
    // only.
    if (run.adapterLatency <= kLatencyOfTheGoal) {
        std::fprintf(out, "  %-46s %8s %10.3f  (goal <= %.2f: %s)\n", "wall / floor", "",
                     run.wallSeconds / floor, kFloorRatioGoal,
                     verdict(run.wallSeconds <= kFloorRatioGoal * floor));
    } else {
        // The adapter may hold every turnaround for its whole latency; that time is not the tool's.
        std::fprintf(out, "  %-46s %8s %10.3f  (for information: the adapter's holds below)\n",
                     "wall / floor", "", run.wallSeconds / floor);
    }
    if (run.route.throughServer) {
        printServerRatios(run, floor, runs, out);
    }
    std::fprintf(out, "  %-46s %8lld\n", "bytes to the drive beyond requests and syncs",
                 static_cast<long long>(run.traffic.bytesBeyondRequests));
    // An upper bound: 400 turnarounds at 16 ms give 6.4 s. The adapter may hold bytes for less, so
    // the ratio below can fall under 1.
    const double holds = adapterHoldSeconds(run.traffic, run.adapterLatency);
    std::fprintf(out, "  %-46s %8llu %10.3f\n", "not in the floor: adapter holds, at most",
                 static_cast<unsigned long long>(run.traffic.turnarounds), holds);
    std::fprintf(out, "  %-46s %8s %10.3f\n", "wall / (floor + adapter holds)", "",
                 run.wallSeconds / (floor + holds));
    // Half a second of CPU time in a 50 s update is 1 %. This goal is strict, so a share equal to
    // it is missed, while the ratio goals accept equality.
    const double toolPercent = percentOf(run.toolCpuSeconds, run.wallSeconds);
    std::fprintf(out, "  %-46s %8s %9.2f%%  (goal < %.0f %%: %s)\n",
                 "CPU of the updating thread, of one core", "", toolPercent, kCpuPercentGoal,
                 verdict(toolPercent < kCpuPercentGoal));
    // Carries no verdict, because this figure includes the work of the simulator.
    std::fprintf(out, "  %-46s %8s %9.2f%%\n", "CPU of the process with the simulator", "",
                 percentOf(run.processCpuSeconds, run.wallSeconds));
}

} // namespace

double roundTripSeconds(const UpdateRun& run)
{
    // The conversion to floating-point seconds keeps fractions, so 20 ms counts as 0.02 and does
    // not become 0.
    return static_cast<double>(run.traffic.turnarounds) *
           std::chrono::duration<double>(run.route.roundTrip()).count();
}

void printUpdateReport(const std::vector<UpdateRun>& runs, std::FILE* out)
{
    for (const UpdateRun& run : runs) {
        printRun(run, runs, out);
    }
    std::fflush(out);
}

} // namespace zelvano::bench
