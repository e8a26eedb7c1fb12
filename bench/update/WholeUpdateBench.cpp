// Whole firmware updates through the product's procedure, port and bootloader link against the
// simulator paced at 19200 baud, each set against the floor measured in the same run.
#include "WholeUpdateBench.h"

#include "UpdateFloor.h"
#include "UpdateReport.h"

#include <benchmark/benchmark.h>

namespace zelvano::bench {
namespace {

std::vector<UpdateRun>& runs()
{
    static std::vector<UpdateRun> all;
    return all;
}

// Runs the update once per iteration, keeps it for the report and sets the counters; the time
// the bound counts against is the floor plus what the route adds on top.
void measureUpdates(benchmark::State& state, std::chrono::milliseconds latency, UpdateRoute route)
{
    for (auto _ : state) {
        const UpdateRun run = runWholeUpdate(latency, route);
        runs().push_back(run);
        if (!run.failure.empty()) {
            state.SkipWithError(run.failure.c_str());
            return;
        }
        state.SetIterationTime(run.wallSeconds);
        const double bound = floorSeconds(floorTerms(run.traffic, run.timings)) + roundTripSeconds(run);
        state.counters["floor_s"] = bound;
        state.counters["ratio_to_floor"] = run.wallSeconds / bound;
        state.counters["tool_cpu_percent"] = 100.0 * run.toolCpuSeconds / run.wallSeconds;
    }
}

void BM_WholeUpdateAt19200(benchmark::State& state)
{
    measureUpdates(state, std::chrono::milliseconds(state.range(0)), UpdateRoute{});
}
// A whole update takes many seconds, so once per latency: an adapter tuned to 1 ms, and one left
// at the 16 ms of a USB-serial adapter's default timer.
BENCHMARK(BM_WholeUpdateAt19200)->Arg(1)->Arg(16)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The same update through ser2net: on loopback (0), and behind a relay of the benchmark's own that
// holds every byte for 1, 5, 20 and 50 ms each way. Their floor counts one round trip per
// turnaround of the line.
void BM_WholeUpdateThroughSer2net(benchmark::State& state)
{
    measureUpdates(state, kLatencyOfTheGoal, UpdateRoute{true, std::chrono::milliseconds(state.range(0))});
}
BENCHMARK(BM_WholeUpdateThroughSer2net)
    ->Arg(0)
    ->Arg(1)
    ->Arg(5)
    ->Arg(20)
    ->Arg(50)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

const std::vector<UpdateRun>& finishedUpdateRuns()
{
    return runs();
}

} // namespace zelvano::bench
