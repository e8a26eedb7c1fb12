#include "RawPtyPeer.h"
#include "link/Clock.h"
#include "link/DriveCommands.h"
#include "link/DriveExchange.h"
#include "link/qt/QtSerialPort.h"
#include "sim/DriveSimulator.h"
#include "support/PtyClient.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <ctime>

namespace zelvano::bench {
namespace {

using Seconds = std::chrono::duration<double>;

// GetParameter 0x15 and the drive's answer 600, the bytes both round trips carry.
const std::vector<std::uint8_t> kRequest = {command::GetParameter, 0x01, parameter::VentilationDuration,
                                            0xA3};
const std::vector<std::uint8_t> kReply = {0xB8, 0x00, 0x03, 0x15, 0x58, 0x02, 0xD6};
constexpr double kSecondsPerByteOnTheWire = 10.0 / 19200.0;

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU time of the receiving thread over the wall time of one whole time-out against a silent line.
void receiveAgainstSilence(benchmark::State& state, const std::string& device)
{
    QtSerialPort port;
    if (!port.open(device, kDriveBaudRate)) {
        state.SkipWithError(port.lastError().c_str());
        return;
    }
    SystemClock clock;
    DriveExchange exchange(port, clock);
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        ReplyFrame reply;
        const double cpuStart = threadCpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        const LinkResult result = exchange.receiveFrame(reply, kReplyCapacity);
        wall += Seconds(std::chrono::steady_clock::now() - wallStart).count();
        cpu += threadCpuSeconds() - cpuStart;
        if (result != LinkResult::Timeout) {
            state.SkipWithError("the silent line answered");
        }
    }
    state.counters["cpu_percent_of_core"] = 100.0 * cpu / wall;
}

void BM_ReceiveTimeoutCpu_SilentPty(benchmark::State& state)
{
    RawPtyPeer silent(kRequest.size(), {});
    receiveAgainstSilence(state, silent.slavePath());
}
BENCHMARK(BM_ReceiveTimeoutCpu_SilentPty)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReceiveTimeoutCpu_SilentSimulator(benchmark::State& state)
{
    DriveSimulator sim;
    if (!sim.start()) {
        state.SkipWithError(sim.lastError().c_str());
        return;
    }
    sim.setSilent(true);
    receiveAgainstSilence(state, sim.slavePath());
}
BENCHMARK(BM_ReceiveTimeoutCpu_SilentSimulator)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The product port on the simulator's pseudo-terminal with an exchange on the system clock.
struct SimulatorLine {
    explicit SimulatorLine(const DriveSimulatorOptions& options)
        : sim(options), ready(sim.start() && port.open(sim.slavePath(), kDriveBaudRate))
    {
    }

    DriveSimulator sim;
    QtSerialPort port;
    bool ready;
    SystemClock clock;
    DriveExchange exchange{port, clock};
};

// One GetParameter exchange; its wall time in seconds, or a negative value when it failed.
double timedGetParameter(DriveExchange& exchange)
{
    std::uint16_t value = 0;
    const auto start = std::chrono::steady_clock::now();
    const LinkResult result = exchange.getParameter16(parameter::VentilationDuration, value);
    const double elapsed = Seconds(std::chrono::steady_clock::now() - start).count();
    return result == LinkResult::Ok ? elapsed : -1.0;
}

// One GetParameter exchange against the simulator, timed beside a raw write/poll/read round trip
// of the same bytes over another pseudo-terminal in the same loop, so both see the same machine.
void BM_GetParameterVsRawPingPong(benchmark::State& state)
{
    SimulatorLine line{DriveSimulatorOptions{}};
    RawPtyPeer raw(kRequest.size(), kReply);
    test::PtyClient client(raw.slavePath());
    if (!line.ready) {
        state.SkipWithError("no simulator line");
        return;
    }
    double exchangeSeconds = 0;
    double rawSeconds = 0;
    for (auto _ : state) {
        const double exchangeTime = timedGetParameter(line.exchange);
        const auto rawStart = std::chrono::steady_clock::now();
        client.send(kRequest);
        const bool rawOk = client.receive(kReply.size()).size() == kReply.size();
        const double rawTime = Seconds(std::chrono::steady_clock::now() - rawStart).count();
        if (exchangeTime < 0 || !rawOk) {
            state.SkipWithError("round trip failed");
            return;
        }
        exchangeSeconds += exchangeTime;
        rawSeconds += rawTime;
        state.SetIterationTime(exchangeTime);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["exchange_us"] = 1e6 * exchangeSeconds / n;
    state.counters["raw_us"] = 1e6 * rawSeconds / n;
    state.counters["ratio_to_raw"] = exchangeSeconds / rawSeconds;
}
BENCHMARK(BM_GetParameterVsRawPingPong)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The same exchange with the simulator paced at 19200 baud both ways, against the time its 11
// bytes need on the wire at 10 bits a byte.
void BM_GetParameterAt19200VsWireFloor(benchmark::State& state)
{
    DriveSimulatorOptions options;
    options.wire.throttle = true;
    SimulatorLine line{options};
    if (!line.ready) {
        state.SkipWithError("no simulator line");
        return;
    }
    double exchangeSeconds = 0;
    for (auto _ : state) {
        const double exchangeTime = timedGetParameter(line.exchange);
        if (exchangeTime < 0) {
            state.SkipWithError("exchange failed");
            return;
        }
        exchangeSeconds += exchangeTime;
        state.SetIterationTime(exchangeTime);
    }
    const double floorSeconds =
        static_cast<double>(kRequest.size() + kReply.size()) * kSecondsPerByteOnTheWire;
    const auto n = static_cast<double>(state.iterations());
    state.counters["wire_floor_us"] = 1e6 * floorSeconds;
    state.counters["ratio_to_floor"] = exchangeSeconds / n / floorSeconds;
}
BENCHMARK(BM_GetParameterAt19200VsWireFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
} // namespace zelvano::bench

int main(int argc, char** argv)
{
    // The product port needs an application object for its notifiers.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
