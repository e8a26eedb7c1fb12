#pragma once

#include "sim/DriveSimulator.h"

#include <string>
#include <vector>

namespace zelvano::bench {

struct ReplayResult {
    // Empty when every request got its reply.
    std::string failure;
    double seconds = 0;
};

// A client that knows nothing but the bytes: it replays the requests a run of the tool sent, in
// their order, each frame built here and each reply read to its end, with the procedure's own
// waits (200 ms after the probe, the 1 s break after the restart command, 100 ms after a run
// command, the run check's STX read without waiting) and no other. The least a program can take
// for the same requests on the same line.
[[nodiscard]] ReplayResult replayRequests(const std::string& device,
                                          const std::vector<SimulatedRequest>& requests);

} // namespace zelvano::bench
