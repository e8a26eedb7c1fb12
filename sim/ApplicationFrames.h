#pragma once

#include "sim/DriveSimulator.h"
#include "sim/SimTime.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zelvano::sim {

// Assembles request frames (command, length, payload, checksum) from the bytes the tool sends. A pause
// longer than kFrameGap between two bytes starts a new frame, so stray bytes cannot keep the drive out
// of step for good; with FrameSync::CommandStartsFrame a byte that is no command code is dropped
// before it can start one.
class ApplicationFrameParser {
public:
    static constexpr std::chrono::milliseconds kFrameGap{100};

    explicit ApplicationFrameParser(FrameSync sync = FrameSync::PauseEndsFrame) : m_sync(sync) {}

    // The request once its last byte is in.
    [[nodiscard]] std::optional<SimulatedRequest> feed(std::uint8_t byte, SimTime at);
    void reset() { m_frame.clear(); }

private:
    FrameSync m_sync;
    std::vector<std::uint8_t> m_frame;
    SimTime m_lastByte{};
};

// A reply frame: reply command, status, length, payload, checksum (all bytes sum to 0).
[[nodiscard]] std::vector<std::uint8_t> buildApplicationReply(std::uint8_t replyCommand, std::uint8_t status,
                                                              std::span<const std::uint8_t> payload);

} // namespace zelvano::sim
