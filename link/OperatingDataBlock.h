#pragma once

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

} // namespace zelvano
