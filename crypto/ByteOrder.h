#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace zelvano::byte_order {

// The cipher and the digest read their bytes as big-endian 32-bit words.
[[nodiscard]] inline std::uint32_t loadBigEndian32(const std::uint8_t* bytes)
{
    std::uint32_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::little) {
        word = __builtin_bswap32(word);
    }
    return word;
}

inline void storeBigEndian32(std::uint8_t* bytes, std::uint32_t word)
{
    if constexpr (std::endian::native == std::endian::little) {
        word = __builtin_bswap32(word);
    }
    std::memcpy(bytes, &word, sizeof word);
}

} // namespace zelvano::byte_order
