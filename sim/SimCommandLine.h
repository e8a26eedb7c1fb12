#pragma once

#include "sim/DriveSimulator.h"
#include "sim/FaultSwitches.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelvano::sim {

struct SimCommandLine {
    DriveSimulatorOptions options;
    // The fault switches the program sets once at start, for manual tests of the tool.
    FaultSettings faults;
    std::string pathFile;
    // Where the drive's flash and EEPROM are written as Intel HEX when the simulator ends.
    std::string memoryFile;
    bool help = false;
    bool version = false;
    // Set when the arguments cannot be used; says why.
    std::string error;
};

// Reads the program's arguments (without the program name).
[[nodiscard]] SimCommandLine parseSimCommandLine(const std::vector<std::string>& arguments);
// Every option with a line of explanation.
[[nodiscard]] std::string simUsage();
void applyStartFaults(DriveSimulator& simulator, const FaultSettings& faults);

} // namespace zelvano::sim
