#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zelvano {

// The header bytes and receive buffer of one reply. The buffer is laid out by frame position:
// indexes 0 and 1 stay 0, payload byte k is at index k + 2 and the checksum follows the payload.
struct ReplyFrame {
    static constexpr std::size_t kBufferSize = 256; // any 8-bit capacity fits
    static constexpr std::size_t kPayloadOffset = 2;

    std::uint8_t replyCommand = 0;
    std::uint8_t status = 0;
    std::uint8_t length = 0;
    std::array<std::uint8_t, kBufferSize> buffer{};

    // Payload byte k, or 0 beyond the reply's length: a short reply must not lend its checksum
    // byte, which the buffer holds right after the payload, to a value.
    [[nodiscard]] std::uint8_t payloadByte(std::size_t k) const
    {
        return k < length && k + kPayloadOffset < buffer.size() ? buffer[k + kPayloadOffset] : 0;
    }
};

} // namespace zelvano
