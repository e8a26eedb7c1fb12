#pragma once

#include "sim/DriveSimulator.h"
#include "update/MemoryImages.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace zelvano::test {

// One request of a whole update as the simulator numbers it: per mode, from 1.
struct RequestSlot {
    DriveMode mode;
    std::uint64_t number;
    std::uint8_t command;
    // An EEPROM read after the EEPROM's write: its read-back.
    bool readBack = false;
};

// One uninterrupted update of a fresh drive from the test firmware file: the file, the requests in
// order, the memories the update leaves and the time it took on the rig's clock. What every run
// under faults or noise is measured against.
struct ReferenceUpdate {
    std::filesystem::path firmware;
    std::vector<RequestSlot> requests;
    FlashImage flash;
    EepromImage eeprom;
    std::int64_t elapsedMs = 0;
    bool succeeded = false;

    // Writes the firmware file into scratch and runs the update on a simulator of its own.
    [[nodiscard]] static ReferenceUpdate run(const std::filesystem::path& scratch);
};

} // namespace zelvano::test
