/*
 * Carries out one firmware update against a simulated drive and measures its wall time, CPU time
 * and line traffic. runWholeUpdate builds an UpdateBench, which starts the simulator and, if the
 * route asks for it, puts ser2net and a delay relay in front of it, then runs the update on the
 * calling thread. A setup that fails returns early with its reason in UpdateRun::failure and the
 * times still zero. After a run, checkEnd fills the same field from the outcome and the
 * simulator's mode.
 */
#include "UpdateRun.h"

#include "link/Clock.h"
#include "link/DevicePort.h"
#include "link/DriveExchange.h"
#include "service/DriveConnection.h"
#include "service/DriveLine.h"
#include "service/PortList.h"
#include "service/UpdateTexts.h"
#include "support/DelayRelay.h"
#include "support/FakeDeviceSource.h"
#include "support/RecordingHost.h"
#include "support/ScratchFolder.h"
#include "support/Ser2netServer.h"
#include "update/BootloaderLink.h"
#include "update/StartWordKeeper.h"

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace zelvano::bench {
namespace {

using Seconds = std::chrono::duration<double>;

const char* const kDemoPassword = "vexlo";

// User plus system time so far, of the thread or process that who selects. The value is a running
// total, so callers subtract two readings.
double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Turns each char into one UTF-16 unit without decoding, which is right for ASCII text only.
std::u16string widened(const char* text)
{
    std::u16string wide;
    for (const char* c = text; *c != '\0'; ++c) {
        wide.push_back(static_cast<char16_t>(*c));
    }
    return wide;
}

// What a technician's window would be at the start: connected to the drive, the answers ready.
struct UpdateBench {
    // Members are initialised in declaration order, so sim has been started and scratch, server,
    // relay and routeFailure exist before reachDrive, called for device, uses them. Declared above
    // them, device would have reachDrive assign to members not yet constructed.
    UpdateBench(const DriveSimulatorOptions& options, const UpdateRoute& route)
        : sim(options), started(sim.start()), device(reachDrive(route))
    {
    }

    // The name the tool opens: the simulator's terminal, or the address of a ser2net serving it.
    std::string reachDrive(const UpdateRoute& route)
    {
        if (!started || !route.throughServer) {
            return sim.slavePath();
        }
        server = std::make_unique<test::Ser2netServer>(scratch.path(), sim.slavePath());
        if (!server->started()) {
            // The empty name goes with a filled routeFailure, which runWholeUpdate tests before it
            // opens the port.
            routeFailure = "ser2net did not start: " + server->log();
            return {};
        }
        if (route.oneWay.count() == 0) {
            return server->url();
        }
        // The tool is given the relay's port in place of the server's, so its traffic passes
        // through the delay.
        relay = std::make_unique<test::DelayRelay>(server->port(), route.oneWay);
        return "rfc2217://127.0.0.1:" + std::to_string(relay->port());
    }

    DriveSimulator sim;
    bool started;
    test::ScratchFolder scratch;
    std::unique_ptr<test::Ser2netServer> server;
    std::unique_ptr<test::DelayRelay> relay;
    std::string routeFailure;
    std::string device;
    DevicePort port;
    SystemClock clock;
    test::RecordingHost host;
    test::FakeDeviceSource adapters;
    DriveExchange exchange{port, clock};
    DriveConnection connection{port, exchange, host, host};
    PortList ports{adapters, port, host, connection, {device}};
    // The callback holds this, so an UpdateBench has to stay where it was constructed.
    BootloaderLink bootloader{port, clock, [this](int percent) { host.setProgress(percent); }};
    StartWordKeeper startWords;
};

// Returns an empty string for a good end, otherwise the reason. An outcome that is neither done
// nor failed counts as cancelled or interrupted.
std::string checkEnd(const UpdateBench& bench, const Outcome& outcome)
{
    if (!outcome.done()) {
        return std::string("the update did not end transferred: ") +
               (outcome.failed() ? failureText(outcome.failure().kind) : "cancelled or interrupted");
    }
    // A transferred outcome is the tool's view; the simulator is asked as well whether the
    // application runs again.
    if (bench.sim.mode() != DriveMode::Application) {
        return "the drive stayed in its bootloader";
    }
    return {};
}

DriveSimulatorOptions throttledDrive(std::chrono::milliseconds adapterLatency, const BootTimings& timings)
{
    DriveSimulatorOptions options;
    options.wire.throttle = true;
    options.wire.adapterLatency = adapterLatency;
    options.bootTimings = timings;
    return options;
}

} // namespace

UpdateRun runWholeUpdate(std::chrono::milliseconds adapterLatency, UpdateRoute route)
{
    UpdateRun run;
    run.adapterLatency = adapterLatency;
    run.route = route;
    run.timings = BootTimings::realistic();
    UpdateBench bench(throttledDrive(adapterLatency, run.timings), route);
    // Tested before routeFailure, because reachDrive returns early without a simulator and leaves
    // that text empty.
    if (!bench.started) {
        run.failure = "no simulator: " + bench.sim.lastError();
        return run;
    }
    if (!bench.routeFailure.empty()) {
        run.failure = bench.routeFailure;
        return run;
    }
    if (bench.ports.openSelectedPort() != PortOpenResult::Ok) {
        run.failure = bench.device + " does not open: " + bench.port.lastError();
        return run;
    }
    bench.connection.becomeConnected(false);
    bench.host.firmwareFiles.push_back(std::string(ZELVANO_DEMO_FIRMWARE_DIR) + "/demo.bin");
    bench.host.passwords.push_back(widened(kDemoPassword));

    // The process id in the name keeps benchmark processes running side by side out of each
    // other's folder.
    const auto dumps =
        std::filesystem::temp_directory_path() / ("zelvano-bench-update-" + std::to_string(getpid()));
    std::filesystem::create_directories(dumps);
    FirmwareUpdate update(DriveLine{bench.port, bench.clock, bench.exchange, bench.connection, bench.ports},
                          UpdateFront{bench.host, bench.host, bench.host}, bench.bootloader, bench.startWords,
                          UpdateFolders{ZELVANO_DEMO_FIRMWARE_DIR, dumps});
    // Counters are read before and after and subtracted, and earlier requests are dropped, so the
    // traffic covers the update alone and not the opening of the port.
    const WireCounts wireBefore = bench.sim.wireCounts();
    bench.sim.clearRequests();
    // RUSAGE_THREAD counts the calling thread, so update.run() must stay on the thread that takes
    // both readings.
    const double toolCpuStart = cpuSeconds(RUSAGE_THREAD);
    const double processCpuStart = cpuSeconds(RUSAGE_SELF);
    const auto wallStart = std::chrono::steady_clock::now();

    run.outcome = update.run();

    // The wall clock is read first, which keeps the bookkeeping below out of the measured time.
    run.wallSeconds = Seconds(std::chrono::steady_clock::now() - wallStart).count();
    run.toolCpuSeconds = cpuSeconds(RUSAGE_THREAD) - toolCpuStart;
    run.processCpuSeconds = cpuSeconds(RUSAGE_SELF) - processCpuStart;
    const WireCounts wireAfter = bench.sim.wireCounts();
    run.traffic = trafficOf(bench.sim.requests(),
                            {wireAfter.toTool - wireBefore.toTool, wireAfter.fromTool - wireBefore.fromTool});
    // A run that ended badly keeps its measurements; callers tell it by the non-empty failure.
    run.failure = checkEnd(bench, run.outcome);
    std::filesystem::remove_all(dumps);
    return run;
}

} // namespace zelvano::bench
