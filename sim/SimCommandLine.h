#pragma once

#include "sim/DriveSimulator.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelvano::sim {

// Fault switches the program sets once at start, for manual tests of the tool.
struct StartFaults {
    bool silent = false;
    bool echo = false;
    bool statusErrorEveryRequest = false;
    std::optional<std::uint8_t> statusErrorParameter;
    std::optional<std::uint8_t> badChecksumParameter;
    std::optional<std::uint8_t> overlongParameter;
    std::chrono::milliseconds identifyDelay{0};
    bool bootloaderSilent = false;
    bool bootloaderCrcErrors = false;
    bool verifyMismatch = false;
    std::optional<std::uint64_t> cutAfterBytes;
};

struct SimCommandLine {
    DriveSimulatorOptions options;
    StartFaults faults;
    std::string pathFile;
    // Where the drive's flash and EEPROM are written as Intel HEX when the simulator ends.
    std::string memoryFile;
    bool help = false;
    // Set when the arguments cannot be used; says why.
    std::string error;
};

// Reads the program's arguments (without the program name).
[[nodiscard]] SimCommandLine parseSimCommandLine(const std::vector<std::string>& arguments);
// Every option with a line of explanation.
[[nodiscard]] std::string simUsage();
void applyStartFaults(DriveSimulator& simulator, const StartFaults& faults);

} // namespace zelvano::sim
