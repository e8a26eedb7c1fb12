#pragma once

#include "update/FirmwareLayout.h"
#include "update/MemoryImages.h"

#include <array>
#include <cstddef>

namespace zelvano::fuzz {

// Where each section's tag and bytes lie in a firmware file, in file order: unlock, flash, spare,
// EEPROM.
struct SectionPlace {
    std::size_t tagAt;
    std::size_t size;
};

inline constexpr std::size_t kFlashTagAt = kUnlockSectionEnd;
inline constexpr std::size_t kSpareTagAt = kFlashTagAt + kSectionTagSize + FlashImage::kSize;
inline constexpr std::size_t kEepromTagAt = kSpareTagAt + kSectionTagSize + kSpareBlockSize;
inline constexpr std::array<SectionPlace, 4> kSections{{
    {0, kUnlockBlockSize},
    {kFlashTagAt, FlashImage::kSize},
    {kSpareTagAt, kSpareBlockSize},
    {kEepromTagAt, EepromImage::kSize},
}};
static_assert(kEepromTagAt + kSectionTagSize + EepromImage::kSize == kFirmwareFileSize);

} // namespace zelvano::fuzz
