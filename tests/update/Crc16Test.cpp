#include "update/Crc16.h"

#include <gtest/gtest.h>

#include <string_view>

namespace zelvano {
namespace {

struct CrcCase {
    std::string_view text;
    std::uint16_t expected;
};

class Crc16KnownAnswers : public ::testing::TestWithParam<CrcCase> {};

TEST_P(Crc16KnownAnswers, MatchesTheXmodemValues)
{
    const auto& c = GetParam();
    Crc16 crc;
    crc.update(reinterpret_cast<const std::uint8_t*>(c.text.data()), c.text.size());
    EXPECT_EQ(crc.value(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, Crc16KnownAnswers,
                         ::testing::Values(CrcCase{"123456789", 0x31C3}, CrcCase{"", 0x0000},
                                           CrcCase{"A", 0x58E5}));

TEST(Crc16, ByteByByteEqualsBlockAndResetStartsAgain)
{
    const std::string_view text = "123456789";
    Crc16 crc;
    for (const char c : text) {
        crc.update(static_cast<std::uint8_t>(c));
    }
    EXPECT_EQ(crc.value(), 0x31C3);
    crc.reset();
    EXPECT_EQ(crc.value(), 0);
    crc.update(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    EXPECT_EQ(crc.value(), 0x31C3);
}

// The checksum of content followed by its own checksum, high byte first, is 0: the property that
// lets a receiver check a frame without knowing where it ends.
TEST(Crc16, ContentFollowedByItsChecksumHighFirstGivesZero)
{
    const std::uint8_t content[] = {0x01, 0x20, 0x00, 0x00, 0x00, 0x04, 0x00};
    Crc16 crc;
    crc.update(content, sizeof content);
    const std::uint16_t value = crc.value();
    crc.update(static_cast<std::uint8_t>(value >> 8));
    crc.update(static_cast<std::uint8_t>(value & 0xFF));
    EXPECT_EQ(crc.value(), 0);
}

} // namespace
} // namespace zelvano
