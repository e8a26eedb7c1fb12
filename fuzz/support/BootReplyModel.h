#pragma once

#include "link/LinkResult.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zelvano::fuzz {

// What receiving one bootloader reply into a buffer of capacity bytes from a line that delivers
// stream and then falls silent must give, from the frame rules alone: unescaped STX dropped, DLE
// makes the next byte data, ETX ends the frame; with a checksum the last two content bytes are its
// CRC-16/XMODEM, low byte first. content is what the buffer holds at its start (the rest is zero),
// and its size is the reported length.
struct BootReplyExpectation {
    LinkResult result = LinkResult::Timeout;
    std::vector<std::uint8_t> content;
};

[[nodiscard]] BootReplyExpectation expectBootReply(std::span<const std::uint8_t> stream, std::size_t capacity,
                                                   bool checkChecksum);

// The wire form of a reply with a checksum: STX, the escaped content and checksum, ETX.
[[nodiscard]] std::vector<std::uint8_t> bootReplyWire(std::span<const std::uint8_t> content);

// Bit by bit, polynomial 0x1021, start 0.
[[nodiscard]] std::uint16_t crc16Xmodem(std::span<const std::uint8_t> bytes);

} // namespace zelvano::fuzz
