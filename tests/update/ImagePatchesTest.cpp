#include "update/ImagePatches.h"

#include "CaseName.h"

#include <gtest/gtest.h>

#include <numeric>

namespace zelvano {
namespace {

FlashImage countingFlash()
{
    FlashImage image;
    std::iota(image.bytes.begin(), image.bytes.end(), std::uint8_t{0});
    return image;
}

std::uint16_t wordAt(const FlashImage& image, std::size_t word)
{
    return static_cast<std::uint16_t>(image.bytes[2 * word] | (image.bytes[2 * word + 1] << 8));
}

class RelocateResetVector : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(RelocateResetVector, PutsTheJumpAndTheStartWordsAtTheTopOfTheArea)
{
    const std::uint32_t words = GetParam();
    FlashImage image = countingFlash();
    const FlashImage before = image;

    ASSERT_TRUE(relocateResetVector(image, words));

    EXPECT_EQ(wordAt(image, words - 5), 0x018A);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(wordAt(image, words - 4 + k), wordAt(before, k)) << "start word " << k;
    }
    // Nothing else moves: the start words themselves stay until the drive's are read back.
    for (std::size_t byte = 0; byte < FlashImage::kSize; ++byte) {
        if (byte < 2 * words - 10 || byte >= 2 * words) {
            ASSERT_EQ(image.bytes[byte], before.bytes[byte]) << "byte " << byte;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Areas, RelocateResetVector, ::testing::Values(8192u, 7936u, 32u));

class RelocateResetVectorRefusal : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(RelocateResetVectorRefusal, LeavesTheImageUntouched)
{
    FlashImage image = countingFlash();
    const FlashImage before = image;
    EXPECT_FALSE(relocateResetVector(image, GetParam()));
    EXPECT_EQ(image.bytes, before.bytes);
}

INSTANTIATE_TEST_SUITE_P(OutOfRange, RelocateResetVectorRefusal,
                         ::testing::Values(0u, 31u, 33u, 8160u + 1u, 8193u, 8224u, 65535u));

// The file's EEPROM: every cell holds its own address, so a kept file value is easy to tell.
EepromImage fileEeprom()
{
    EepromImage image;
    std::iota(image.bytes.begin(), image.bytes.end(), std::uint8_t{0});
    return image;
}

struct CarryCase {
    const char* name;
    std::size_t rule;
    std::vector<std::uint8_t> driveValues;
    // address -> expected value; every other address keeps the file's value.
    std::vector<std::pair<std::size_t, std::uint8_t>> expected;
};

class CarryOverRule : public ::testing::TestWithParam<CarryCase> {};

TEST_P(CarryOverRule, WritesExactlyTheKeptValues)
{
    const CarryCase& c = GetParam();
    EepromImage image = fileEeprom();
    ASSERT_TRUE(applyCarryOver(image, kCarryOverRules[c.rule], c.driveValues));

    EepromImage expected = fileEeprom();
    for (const auto& [address, value] : c.expected) {
        expected.bytes[address] = value;
    }
    EXPECT_EQ(image.bytes, expected.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, CarryOverRule,
    ::testing::Values(
        CarryCase{"TailAlways", 0, {0xFF, 0x00, 0x80}, {{0xFD, 0xFF}, {0xFE, 0x00}, {0xFF, 0x80}}},
        CarryCase{"Byte23Below80Kept", 1, {0x7F}, {{0x23, 0x7F}}},
        CarryCase{"Byte23ZeroKept", 1, {0x00}, {{0x23, 0x00}}}, CarryCase{"Byte23At80Dropped", 1, {0x80}, {}},
        CarryCase{"Byte23ErasedDropped", 1, {0xFF}, {}},
        CarryCase{"Pair20BothKept", 2, {0x12, 0xFE}, {{0x20, 0x12}, {0x21, 0xFE}}},
        CarryCase{"Pair20FirstErased", 2, {0xFF, 0x34}, {{0x21, 0x34}}},
        CarryCase{"Pair20SecondErased", 2, {0x56, 0xFF}, {{0x20, 0x56}}},
        CarryCase{"Pair20BothErased", 2, {0xFF, 0xFF}, {}},
        CarryCase{"Byte24ErasedStillKept", 3, {0xFF}, {{0x24, 0xFF}}},
        CarryCase{"Block04SkipsByte1",
                  4,
                  {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7},
                  {{0x04, 0xA0},
                   {0x06, 0xA2},
                   {0x07, 0xA3},
                   {0x08, 0xA4},
                   {0x09, 0xA5},
                   {0x0A, 0xA6},
                   {0x0B, 0xA7}}}),
    test::CaseName());

TEST(CarryOver, RefusesAReadOfTheWrongSizeWithoutTouchingTheImage)
{
    EepromImage image = fileEeprom();
    const std::vector<std::uint8_t> tooShort{0x01, 0x02};
    const std::vector<std::uint8_t> tooLong(9, 0x01);
    EXPECT_FALSE(applyCarryOver(image, kCarryOverRules[0], tooShort));
    EXPECT_FALSE(applyCarryOver(image, kCarryOverRules[4], tooLong));
    EXPECT_EQ(image.bytes, fileEeprom().bytes);
}

TEST(CarryOver, WholeAppliesAllFiveRulesAndKeeps05)
{
    DriveEepromValues drive;
    drive.atFD = {0x11, 0x12, 0x13};
    drive.at23 = 0x80;
    drive.at20 = {0xFF, 0x22};
    drive.at24 = 0x24;
    drive.at04 = {0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47};
    EepromImage image = fileEeprom();

    carryOverEeprom(image, drive);

    EepromImage expected = fileEeprom();
    const std::vector<std::pair<std::size_t, std::uint8_t>> changes{
        {0xFD, 0x11}, {0xFE, 0x12}, {0xFF, 0x13}, {0x21, 0x22}, {0x24, 0x24}, {0x04, 0x40},
        {0x06, 0x42}, {0x07, 0x43}, {0x08, 0x44}, {0x09, 0x45}, {0x0A, 0x46}, {0x0B, 0x47}};
    for (const auto& [address, value] : changes) {
        expected.bytes[address] = value;
    }
    EXPECT_EQ(image.bytes, expected.bytes);
    EXPECT_EQ(image.bytes[0x05], 0x05);
    EXPECT_EQ(image.bytes[0x23], 0x23);
    EXPECT_EQ(image.bytes[0x20], 0x20);
}

} // namespace
} // namespace zelvano
