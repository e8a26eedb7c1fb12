#pragma once

#include "link/LinkResult.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zelvano::fuzz {

// What receiving one drive reply from a line that delivers stream and then falls silent must give,
// worked out from the frame rules alone: command, status, length, length + 1 more bytes (payload
// and checksum), all summing to 0 mod 256; frame position p >= 3 stored at buffer index p - 1 while
// p <= capacity.
struct DriveFrameExpectation {
    LinkResult result = LinkResult::Timeout;
    std::uint8_t replyCommand = 0;
    std::uint8_t status = 0;
    std::uint8_t length = 0;
    std::vector<std::uint8_t> buffer; // capacity bytes
    std::size_t consumed = 0;         // bytes taken from the line
};

[[nodiscard]] DriveFrameExpectation expectDriveFrame(std::span<const std::uint8_t> stream,
                                                     std::uint8_t capacity);

} // namespace zelvano::fuzz
