#pragma once

#include "sim/DriveSimulator.h"

#include <cstdint>

namespace zelvano::test {

// What the process tests of stop requests look for.
inline constexpr const char* kUninterruptibleNotice =
    "Das Firmware-Update kann jetzt nicht abgebrochen werden und wird zu Ende geführt.";
inline constexpr std::uint8_t kEraseRequest = 0x03;

// How many requests of this command the drive received in this mode.
[[nodiscard]] std::uint64_t countRequests(const DriveSimulator& sim, DriveMode mode, std::uint8_t command);

// Whether another program can open the drive's port now: the lock is released.
[[nodiscard]] bool portIsFree(const DriveSimulator& sim);

} // namespace zelvano::test
