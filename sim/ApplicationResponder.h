#pragma once

#include "sim/DriveState.h"
#include "sim/FaultSwitches.h"
#include "sim/Response.h"

#include <array>
#include <optional>
#include <vector>

namespace zelvano::sim {

// The running drive's answers to Identify, Action, EndConnection, GetParameter and SetParameter, with
// the application side's fault switches applied.
class ApplicationResponder {
public:
    static constexpr std::uint8_t kStatusOk = 0;
    static constexpr std::uint8_t kStatusError = 1;
    // Longer than any reply the tool makes room for.
    static constexpr std::size_t kOverlongPayloadBytes = 10;

    ApplicationResponder(DriveState& drive, const FaultSwitches& faults) : m_drive(drive), m_faults(faults) {}

    // nullopt when the drive stays silent (damaged request or a fault).
    [[nodiscard]] std::optional<Response> respond(const SimulatedRequest& request, SimTime now, bool corrupt);

private:
    struct Answer {
        std::uint8_t status = kStatusOk;
        std::vector<std::uint8_t> payload;
        std::optional<DriveMode> switchTo;
    };
    using Handler = Answer (ApplicationResponder::*)(const std::vector<std::uint8_t>&, SimTime);
    struct CommandEntry {
        std::uint8_t command;
        Handler handler;
    };

    Answer identify(const std::vector<std::uint8_t>& payload, SimTime now);
    Answer action(const std::vector<std::uint8_t>& payload, SimTime now);
    Answer endConnection(const std::vector<std::uint8_t>& payload, SimTime now);
    Answer getParameter(const std::vector<std::uint8_t>& payload, SimTime now);
    Answer setParameter(const std::vector<std::uint8_t>& payload, SimTime now);

    [[nodiscard]] bool answersNothing(const SimulatedRequest& request, SimTime now) const;
    [[nodiscard]] static bool aimsAt(const SimulatedRequest& request, std::optional<std::uint8_t> number);

    static const std::array<CommandEntry, 5> kCommands;

    DriveState& m_drive;
    const FaultSwitches& m_faults;
};

} // namespace zelvano::sim
