#include "StopChecks.h"

#include "link/qt/QtSerialPort.h"

namespace zelvano::test {

std::uint64_t countRequests(const DriveSimulator& sim, DriveMode mode, std::uint8_t command)
{
    std::uint64_t count = 0;
    for (const SimulatedRequest& request : sim.requests()) {
        count += request.mode == mode && request.command == command ? 1 : 0;
    }
    return count;
}

bool portIsFree(const DriveSimulator& sim)
{
    QtSerialPort port;
    const bool opened = port.open(sim.slavePath(), kDriveBaudRate);
    port.close();
    return opened;
}

} // namespace zelvano::test
