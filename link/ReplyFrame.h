#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zelvano {

// One reply, its bytes numbered by their positions in the frame: 0 the reply command, 1 the status,
// 2 the payload's length, the payload from 3 on, then the checksum. The one numbering every reader
// of a reply uses.
class ReplyFrame {
public:
    static constexpr std::size_t kCommandPosition = 0;
    static constexpr std::size_t kStatusPosition = 1;
    static constexpr std::size_t kLengthPosition = 2;
    static constexpr std::size_t kPayloadPosition = 3;
    // The header, a payload of 255 bytes and the checksum.
    static constexpr std::size_t kMostBytes = kPayloadPosition + 255 + 1;

    [[nodiscard]] std::uint8_t replyCommand() const { return m_bytes[kCommandPosition]; }
    [[nodiscard]] std::uint8_t status() const { return m_bytes[kStatusPosition]; }
    [[nodiscard]] std::uint8_t length() const { return m_bytes[kLengthPosition]; }

    // The byte at a position of the header or the payload; 0 beyond the payload's length, so that a
    // short reply does not lend its checksum byte, or a byte of an earlier reply, to a value.
    [[nodiscard]] std::uint8_t at(std::size_t position) const
    {
        return position < kPayloadPosition + length() && position < kMostBytes ? m_bytes[position] : 0;
    }
    // The byte at a frame position as it arrives; positions from kMostBytes on are not kept.
    void store(std::size_t position, std::uint8_t byte)
    {
        if (position < kMostBytes) {
            m_bytes[position] = byte;
        }
    }

private:
    std::array<std::uint8_t, kMostBytes> m_bytes{};
};

} // namespace zelvano
