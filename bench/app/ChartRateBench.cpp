// Prints how many polls a second the operating-data page gets answered while it polls a simulated
// drive over a 19200-baud line with an adapter latency (1 ms unless told), and how many samples its
// chart stores meanwhile. The page's 50 ms timer makes 20 polls a second the ceiling; the chart
// stores one sample per 100 ms of poll time, so 10 a second whenever the polls keep up.
// Usage: zelvano_bench_app [--seconds N] [--latency-ms N]
#include "app/MainDialog.h"
#include "app/ScriptedPrompts.h"
#include "layouts/MainDialogLayout.h"
#include "pages/MainSheet.h"
#include "sim/DriveSimulator.h"
#include "support/FakeDeviceSource.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using namespace zelvano;

constexpr int kDataTab = 1;
constexpr int kEventSliceMs = 2;
constexpr int kWarmUpMs = 2000;
constexpr int kDefaultSeconds = 20;
constexpr std::uint8_t kRestingClosed = 0x23;
// The drive rests in state 35, so every tick asks for the block, the cycle counter and the last error.
constexpr int kExchangesPerTick = 3;
// Bytes on the wire for one tick: block request and reply, then both slow reads and their replies.
constexpr int kWireBytesPerTick = (5 + 13) + (4 + 8) + (4 + 6);
constexpr double kByteMicroseconds = 10.0 * 1e6 / 19200.0;

struct Counts {
    long samples = 0;
    std::uint64_t requests = 0;
};

// Runs the event loop for ms and counts the samples the chart's ring took meanwhile.
Counts runFor(MainDialog& dialog, DriveSimulator& drive, int ms)
{
    const CurrentTrace& trace = dialog.dataPage().currentTrace();
    const std::uint64_t requestsBefore = drive.requestCount(DriveMode::Application);
    Counts counts;
    int newest = trace.newestIndex();
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < ms) {
        // Sleeps until the next event instead of polling, so the drive's thread gets the CPU.
        QEventLoop slice;
        QTimer::singleShot(kEventSliceMs, &slice, &QEventLoop::quit);
        slice.exec();
        const int now = trace.newestIndex();
        counts.samples += (now - newest + CurrentTrace::kCapacity) % CurrentTrace::kCapacity;
        newest = now;
    }
    counts.requests = drive.requestCount(DriveMode::Application) - requestsBefore;
    return counts;
}

struct BenchOptions {
    int seconds = kDefaultSeconds;
    int latencyMs = 1;
};

BenchOptions optionsFrom(int argc, char* argv[])
{
    BenchOptions options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const int value = std::max(0, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--seconds") == 0) {
            options.seconds = std::max(1, value);
        } else if (std::strcmp(argv[i], "--latency-ms") == 0) {
            options.latencyMs = value;
        }
    }
    return options;
}

} // namespace

int main(int argc, char* argv[])
{
    const BenchOptions bench = optionsFrom(argc, argv);
    const int seconds = bench.seconds;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    DriveSimulatorOptions options;
    options.wire.throttle = true;
    options.wire.adapterLatency = std::chrono::milliseconds(bench.latencyMs);
    DriveSimulator drive(options);
    if (!drive.start()) {
        std::fprintf(stderr, "the simulated drive does not start: %s\n", drive.lastError().c_str());
        return 1;
    }
    ScriptedPrompts prompts;
    test::FakeDeviceSource noDevices;
    MainDialogSeams seams;
    seams.prompts = &prompts;
    seams.devices = &noDevices;
    MainDialog dialog({drive.slavePath()}, seams);
    dialog.show();
    dialog.button(layouts::main_dialog::kConnect)->click();
    if (!dialog.session().connected() || drive.operatingData()[1] != kRestingClosed) {
        std::fprintf(stderr, "no connection to a drive resting closed\n");
        return 1;
    }
    dialog.sheet().setCurrentIndex(kDataTab);
    (void)runFor(dialog, drive, kWarmUpMs);
    const Counts counts = runFor(dialog, drive, seconds * 1000);

    const double exchangesPerSecond = static_cast<double>(counts.requests) / seconds;
    const double pollsPerSecond = exchangesPerSecond / kExchangesPerTick;
    const double tickFloorMs = kWireBytesPerTick * kByteMicroseconds / 1000.0;
    std::printf("adapter latency %d ms: polls answered: %.2f per second (goal 19, ceiling 20)\n",
                bench.latencyMs, pollsPerSecond);
    std::printf("samples charted: %ld in %d s = %.2f per second (one per 100 ms of poll time)\n",
                counts.samples, seconds, static_cast<double>(counts.samples) / seconds);
    std::printf("exchanges: %.2f per second (%d per tick: block, cycle counter, last error)\n",
                exchangesPerSecond, kExchangesPerTick);
    std::printf("wire floor of one tick: %d bytes = %.1f ms; message boxes: %lld\n", kWireBytesPerTick,
                tickFloorMs, static_cast<long long>(prompts.seen.size()));
    return pollsPerSecond > 0 ? 0 : 1;
}
