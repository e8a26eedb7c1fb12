#pragma once

#include <cstdint>

namespace zelvano {

// applicationWords: the number of program words of the drive's application area, as its
// bootloader reports it (16-bit). The words above it hold the bootloader and are never sent.
//
// Only a whole number of 32-word blocks from 32 to 8192 (the whole flash) is accepted. Every user of
// the value (reset-vector relocation, erase, write, checksums) refuses anything else without
// touching memory, so no reply of a device can make the program reach outside the flash image.
inline constexpr std::uint32_t kFlashWords = 8192;
inline constexpr std::uint32_t kBlockWords = 32;
inline constexpr std::uint32_t kBlockBytes = 2 * kBlockWords;

[[nodiscard]] constexpr bool isValidApplicationWords(std::uint32_t words)
{
    return words >= kBlockWords && words <= kFlashWords && words % kBlockWords == 0;
}

} // namespace zelvano
