#pragma once

#include "update/MemoryImages.h"

#include <array>
#include <cstdint>
#include <span>

namespace zelvano {

// Moves the application's first four words to the top of its area and puts the jump that enters
// the bootloader just below them, so that the drive keeps entering its bootloader at reset. Must run
// before words 0-3 are overwritten with the drive's own. False, with the image untouched, when
// applicationWords is not a valid area.
[[nodiscard]] bool relocateResetVector(FlashImage& image, std::uint32_t applicationWords);

// When the drive's value at readAddress + k replaces the firmware file's value at the same address.
enum class KeepRule : std::uint8_t {
    Always,
    // Values from 0x80 up (0xFF included) leave the file's value.
    BelowHalf,
    // An erased cell (0xFF) leaves the file's value.
    UnlessErased,
    // Byte 1 is read along but the file's value at that address stays.
    AllButSecond,
};

// One read of the drive's EEPROM whose values the update keeps.
struct CarryOverRule {
    std::uint8_t address;
    std::uint8_t count;
    KeepRule keep;
};

// The reads in the order the update makes them; each is applied before the next read.
inline constexpr std::array<CarryOverRule, 5> kCarryOverRules{{
    {0xFD, 3, KeepRule::Always},
    {0x23, 1, KeepRule::BelowHalf},
    {0x20, 2, KeepRule::UnlessErased},
    {0x24, 1, KeepRule::Always},
    {0x04, 8, KeepRule::AllButSecond},
}};
inline constexpr std::size_t kLongestCarryOverRead = 8;

// Applies the values of one read. False, with the image untouched, when values does not hold
// exactly rule.count bytes.
[[nodiscard]] bool applyCarryOver(EepromImage& image, const CarryOverRule& rule,
                                  std::span<const std::uint8_t> values);

// The five values read from the drive, in the order of kCarryOverRules.
struct DriveEepromValues {
    std::array<std::uint8_t, 3> atFD{};
    std::uint8_t at23{};
    std::array<std::uint8_t, 2> at20{};
    std::uint8_t at24{};
    std::array<std::uint8_t, 8> at04{};
};

// All five rules in their order.
void carryOverEeprom(EepromImage& image, const DriveEepromValues& values);

} // namespace zelvano
