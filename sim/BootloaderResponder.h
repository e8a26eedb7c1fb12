#pragma once

#include "sim/DriveMemory.h"
#include "sim/DriveSimulator.h"
#include "sim/FaultSwitches.h"
#include "sim/Response.h"

#include <array>
#include <optional>
#include <vector>

namespace zelvano::sim {

// The bootloader's answers to its commands 0x00-0x06 and 0x08, with its fault switches applied.
//
// A request that would touch memory outside the application area (or outside the EEPROM), or that is
// too short for its command, is refused with an empty frame (STX ETX): the tool reads that as a
// checksum error at once, and no content-less reply can pass for success. The bootloader's own words
// can thus never be erased, written or read. A request whose checksum is wrong is not answered.
class BootloaderResponder {
public:
    BootloaderResponder(DriveMemory& memory, const FaultSwitches& faults, const BootTimings& timings)
        : m_memory(memory), m_faults(faults), m_timings(timings)
    {
    }

    // nullopt when the bootloader stays silent.
    [[nodiscard]] std::optional<Response> respond(const SimulatedRequest& request, bool corrupt);

private:
    // The reply's content before the checksum, or nullopt to refuse the request.
    struct Outcome {
        std::optional<std::vector<std::uint8_t>> content;
        bool withChecksum = true;
        std::chrono::microseconds busy{0};
        std::optional<DriveMode> switchTo;
        bool silent = false;
    };
    [[nodiscard]] static Outcome replyWith(std::vector<std::uint8_t> content,
                                           std::chrono::microseconds busy = std::chrono::microseconds(0));
    using Handler = Outcome (BootloaderResponder::*)(const std::vector<std::uint8_t>&);
    struct CommandEntry {
        std::uint8_t command;
        std::size_t minPayload;
        Handler handler;
    };

    Outcome info(const std::vector<std::uint8_t>& payload);
    Outcome readFlash(const std::vector<std::uint8_t>& payload);
    Outcome verifyFlash(const std::vector<std::uint8_t>& payload);
    Outcome eraseFlash(const std::vector<std::uint8_t>& payload);
    Outcome writeFlash(const std::vector<std::uint8_t>& payload);
    Outcome readEeprom(const std::vector<std::uint8_t>& payload);
    Outcome writeEeprom(const std::vector<std::uint8_t>& payload);
    Outcome runApplication(const std::vector<std::uint8_t>& payload);

    [[nodiscard]] bool insideApplication(std::uint32_t address, std::uint32_t words) const;
    [[nodiscard]] Response encode(Outcome outcome, bool corrupt) const;

    static const std::array<CommandEntry, 8> kCommands;

    DriveMemory& m_memory;
    const FaultSwitches& m_faults;
    const BootTimings& m_timings;
};

} // namespace zelvano::sim
