#pragma once

#include "link/ReplyFrame.h"

#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

namespace zelvano::test {

using Bytes = std::vector<std::uint8_t>;

// The 8-bit sum of the bytes; a whole frame of the drive's application protocol sums to 0.
[[nodiscard]] inline std::uint8_t byteSum(const Bytes& bytes)
{
    return static_cast<std::uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0u));
}

// The bytes followed by the checksum that makes the frame sum to 0.
[[nodiscard]] inline Bytes withChecksum(Bytes bytes)
{
    bytes.push_back(static_cast<std::uint8_t>(0u - byteSum(bytes)));
    return bytes;
}

// A whole request frame: command, length, payload, checksum.
[[nodiscard]] inline Bytes requestFrame(std::uint8_t command, const Bytes& payload)
{
    Bytes frame{command, static_cast<std::uint8_t>(payload.size())};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return withChecksum(std::move(frame));
}

// A whole reply frame: reply command, status, length, payload, checksum.
[[nodiscard]] inline Bytes replyFrame(std::uint8_t replyCommand, std::uint8_t status, const Bytes& payload)
{
    Bytes frame{replyCommand, status, static_cast<std::uint8_t>(payload.size())};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return withChecksum(std::move(frame));
}

// A reply as the link leaves it after receiving these bytes of a frame.
[[nodiscard]] inline ReplyFrame receivedReply(const Bytes& frame)
{
    ReplyFrame reply;
    for (std::size_t position = 0; position < frame.size(); ++position) {
        reply.store(position, frame[position]);
    }
    return reply;
}

} // namespace zelvano::test
