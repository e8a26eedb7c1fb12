#pragma once

#include "link/LinkResult.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zelvano::fuzz {

// What receiving one drive reply from a line that delivers stream and then falls silent must give,
// worked out from the frame rules alone: command, status, length, length + 1 more bytes (payload
// and checksum), all summing to 0 mod 256; the reply reads the header at positions 0 to 2 and each
// payload byte at its frame position p while p <= capacity, and 0 at every other position.
struct DriveFrameExpectation {
    LinkResult result = LinkResult::Timeout;
    std::vector<std::uint8_t> readable; // one byte per frame position a reply can hold
    std::size_t consumed = 0;           // bytes taken from the line
};

[[nodiscard]] DriveFrameExpectation expectDriveFrame(std::span<const std::uint8_t> stream,
                                                     std::uint8_t capacity);

} // namespace zelvano::fuzz
