#pragma once

#include "update/FirmwareLayout.h"
#include "update/MemoryImages.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace zelvano {

// What a firmware file carries, in the clear.
struct FirmwareContents {
    UnlockBlock unlockBlock{};
    FlashImage flash;
    SpareBlock spareBlock{};
    EepromImage eeprom;
};

// The unlock block for a password: its check value, then 8 free bytes (random or zero, the reader
// ignores them).
[[nodiscard]] UnlockBlock makeUnlockBlock(std::u16string_view password,
                                          std::span<const std::uint8_t, 8> freeBytes);

// The 16864 bytes of a firmware file: every section enciphered behind its tag.
[[nodiscard]] std::vector<std::uint8_t> buildFirmwareFile(const FirmwareContents& contents);

} // namespace zelvano
