#pragma once

#include "sim/SimTime.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zelvano::sim {

// Faults aimed at request numbers of one mode (counted from 1).
struct RequestFaults {
    std::optional<std::uint64_t> silenceFrom;
    std::optional<std::uint64_t> corruptAt;
    std::optional<std::uint64_t> hangUpAt;
};

// Every fault switch of the simulator; all off by default.
struct FaultSwitches {
    bool silent = false;
    bool echo = false;
    bool statusErrorEveryRequest = false;
    std::optional<std::uint8_t> statusErrorParameter;
    std::optional<std::uint8_t> badChecksumParameter;
    std::optional<std::uint8_t> overlongParameter;
    std::optional<SimTime> identifyAnsweredFrom;
    // Sent in answer to application request noiseAt, ahead of its reply, like line noise.
    std::optional<std::uint64_t> noiseAt;
    std::vector<std::uint8_t> noise;

    bool bootloaderSilent = false;
    bool bootloaderCrcErrors = false;
    bool verifyMismatch = false;

    // The count of bytes to the tool at which the line is cut.
    std::optional<std::uint64_t> cutAtByteCount;
    RequestFaults application;
    RequestFaults bootloader;
};

} // namespace zelvano::sim
