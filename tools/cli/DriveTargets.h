#pragma once

#include "CliOptions.h"
#include "link/PortDeviceSource.h"

#include <string>
#include <vector>

namespace zelvano::cli {

// One drive of a run over several drives: the device its port opens and its adapter's USB serial
// number (empty when no listed adapter has that port, as for a pseudo-terminal).
struct DriveTarget {
    std::string device;
    std::string serialNumber;
};

struct DriveTargets {
    std::vector<DriveTarget> drives;
    // Empty when the drives could be named, else a message for the user.
    std::string error;
};

// Whether the command line asks for the run over several drives: more than one --port,
// --all-drives, or a record of the run.
[[nodiscard]] bool severalDrivesAsked(const CliOptions& options);

// The --port devices in their order, then (with --all-drives) every drive adapter discovery's first
// pass finds that is not already named. A device named twice is an error: two threads would fight
// over one port.
[[nodiscard]] DriveTargets resolveDriveTargets(const CliOptions& options, const PortDeviceList& devices);

} // namespace zelvano::cli
