#pragma once

#include "UpdateFloor.h"
#include "service/FirmwareUpdate.h"
#include "sim/DriveSimulator.h"

#include <chrono>
#include <string>

namespace zelvano::bench {

// How the tool reaches the simulated drive: on the simulator's own terminal, or through ser2net on
// this machine, on loopback or behind a relay that holds every byte for oneWay in each direction.
struct UpdateRoute {
    bool throughServer = false;
    std::chrono::milliseconds oneWay{0};

    [[nodiscard]] std::chrono::milliseconds roundTrip() const { return 2 * oneWay; }
};

// One whole update of the demo firmware against the simulator at 19200 baud in both directions
// with a real drive's busy times, and what it cost.
struct UpdateRun {
    std::chrono::milliseconds adapterLatency{0};
    UpdateRoute route;
    BootTimings timings;
    Outcome outcome = Outcome::cancelled();
    // Empty when the update ended as it should: transferred, the application running again.
    std::string failure;
    double wallSeconds = 0;
    // The thread that ran the update, and the whole process with the simulator's thread.
    double toolCpuSeconds = 0;
    double processCpuSeconds = 0;
    UpdateTraffic traffic;
};

[[nodiscard]] UpdateRun runWholeUpdate(std::chrono::milliseconds adapterLatency, UpdateRoute route = {});

} // namespace zelvano::bench
