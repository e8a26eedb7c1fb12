#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zelvano {

// The firmware file: four sections, each behind a 48-byte enciphered digest tag, fixed sizes, no
// header. Bytes after the last section are ignored.
inline constexpr std::size_t kSectionTagSize = 48;
inline constexpr std::size_t kUnlockBlockSize = 16;
inline constexpr std::size_t kSpareBlockSize = 16;
inline constexpr std::size_t kPasswordCheckSize = 8;
inline constexpr std::size_t kUnlockSectionEnd = kSectionTagSize + kUnlockBlockSize;
inline constexpr std::size_t kFirmwareFileSize =
    4 * kSectionTagSize + kUnlockBlockSize + 16384 + kSpareBlockSize + 256;
static_assert(kFirmwareFileSize == 16864);

using SectionTag = std::array<std::uint8_t, kSectionTagSize>;
// Plaintext of section 1: bytes 0-7 the password check value, bytes 8-15 free.
using UnlockBlock = std::array<std::uint8_t, kUnlockBlockSize>;
using SpareBlock = std::array<std::uint8_t, kSpareBlockSize>;
using PasswordCheck = std::array<std::uint8_t, kPasswordCheckSize>;

} // namespace zelvano
