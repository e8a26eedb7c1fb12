#include "ImagePatches.h"

#include "update/ApplicationWords.h"

#include <algorithm>

namespace zelvano {
namespace {

// The word that sends a reset on into the bootloader, little-endian.
constexpr std::uint8_t kBootJumpLow = 0x8A;
constexpr std::uint8_t kBootJumpHigh = 0x01;
constexpr std::size_t kStartBytes = 8;
constexpr std::uint8_t kHalf = 0x80;
constexpr std::uint8_t kErased = 0xFF;

[[nodiscard]] bool keeps(KeepRule rule, std::size_t index, std::uint8_t value)
{
    switch (rule) {
    case KeepRule::Always:
        return true;
    case KeepRule::BelowHalf:
        return value < kHalf;
    case KeepRule::UnlessErased:
        return value != kErased;
    case KeepRule::AllButSecond:
        return index != 1;
    }
    return false;
}

static_assert(std::tuple_size_v<decltype(DriveEepromValues::atFD)> == kCarryOverRules[0].count);
static_assert(kCarryOverRules[1].count == 1);
static_assert(std::tuple_size_v<decltype(DriveEepromValues::at20)> == kCarryOverRules[2].count);
static_assert(kCarryOverRules[3].count == 1);
static_assert(std::tuple_size_v<decltype(DriveEepromValues::at04)> == kCarryOverRules[4].count);
static_assert(kLongestCarryOverRead == kCarryOverRules[4].count);

} // namespace

bool relocateResetVector(FlashImage& image, std::uint32_t applicationWords)
{
    if (!isValidApplicationWords(applicationWords)) {
        return false;
    }
    const std::size_t top = 2 * std::size_t{applicationWords};
    image.bytes[top - 10] = kBootJumpLow;
    image.bytes[top - 9] = kBootJumpHigh;
    std::copy_n(image.bytes.begin(), kStartBytes, image.bytes.begin() + static_cast<std::ptrdiff_t>(top - 8));
    return true;
}

bool applyCarryOver(EepromImage& image, const CarryOverRule& rule, std::span<const std::uint8_t> values)
{
    if (values.size() != rule.count || std::size_t{rule.address} + rule.count > EepromImage::kSize) {
        return false;
    }
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (keeps(rule.keep, k, values[k])) {
            image.bytes[rule.address + k] = values[k];
        }
    }
    return true;
}

void carryOverEeprom(EepromImage& image, const DriveEepromValues& values)
{
    const std::array<std::span<const std::uint8_t>, kCarryOverRules.size()> reads{{
        values.atFD,
        {&values.at23, 1},
        values.at20,
        {&values.at24, 1},
        values.at04,
    }};
    for (std::size_t r = 0; r < kCarryOverRules.size(); ++r) {
        // Never refused: the sizes of DriveEepromValues match the rules (checked below).
        static_cast<void>(applyCarryOver(image, kCarryOverRules[r], reads[r]));
    }
}

} // namespace zelvano
