#pragma once

#include "OperatingDataView.h"
#include "link/ReplyFrame.h"

#include <cstddef>
#include <cstdint>

namespace zelvano {

// The drive's operating-data block (the reply to GetParameter 0x1F 0x00), decoded.
struct OperatingDataBlock {
    std::uint8_t state = 0;
    std::int8_t position = 0;
    std::int8_t endPositionClosed = 0;
    std::int8_t endPositionOpen = 0;
    std::uint16_t motorCurrentMilliamps = 0; // the drive counts in steps of 2 mA
    std::uint8_t ventilation = 0;            // not 0 while a ventilation runs
    std::uint16_t currentLimitMilliamps = 0; // 0xFFFF: the drive gives no limit
};

inline constexpr std::size_t kOperatingDataPayloadBytes = 9;

// Decodes the block from its reply; bytes a short reply leaves out count as 0.
[[nodiscard]] OperatingDataBlock decodeOperatingData(const ReplyFrame& reply);

// Hands a block to the page in the order the page relies on (the samples before the state, so a
// state-35 slow poll runs after the current has been taken). Returns whether a ventilation runs,
// for the status-bar indicator.
[[nodiscard]] bool handOperatingDataToPage(const OperatingDataBlock& block, OperatingDataView& page);

} // namespace zelvano
