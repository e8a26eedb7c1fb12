#include "update/FirmwareFile.h"

#include "update/FirmwareWriter.h"

#include <gtest/gtest.h>

namespace zelvano {
namespace {

struct SamePair {
    const char* name;
    std::u16string a;
    std::u16string b;
    bool same;
};

TEST(PasswordCheck, OnlyTheLowBytesOfTheFirstEightUnitsCount)
{
    const SamePair pairs[] = {
        {"longer than 8", u"abcdefgh", u"abcdefghXYZ", true},
        {"ninth unit differs", u"abcdefgh1", u"abcdefgh2", true},
        {"eighth unit differs", u"abcdefgh", u"abcdefgX", false},
        {"one more unit", u"abcdefg", u"abcdefgh", false},
        {"high bytes differ", u"ab", u"\u0161\u0462", true},
        {"a zero unit equals the empty end", std::u16string(u"ab\0", 3), u"ab", true},
        {"case matters", u"Vexlo", u"vexlo", false},
        {"empty against one unit", u"", u"a", false},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.name);
        EXPECT_EQ(computePasswordCheck(pair.a) == computePasswordCheck(pair.b), pair.same);
    }
}

TEST(PasswordCheck, AShortOutputGetsTheLeadingBytesOnly)
{
    const PasswordCheck whole = computePasswordCheck(u"vexlo");
    std::array<std::uint8_t, 5> output{};
    output.fill(0xEE);
    computePasswordCheck(u"vexlo", std::span(output).first(3));
    EXPECT_EQ(output, (std::array<std::uint8_t, 5>{whole[0], whole[1], whole[2], 0xEE, 0xEE}));
    computePasswordCheck(u"vexlo", std::span<std::uint8_t>());
}

TEST(PasswordCheck, TheUnlockBlockCarriesTheCheckWhateverItsFreeBytes)
{
    const std::array<std::uint8_t, 8> zeros{};
    const std::array<std::uint8_t, 8> noise = {0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0xFF, 0x12, 0x34};
    const UnlockBlock plain = makeUnlockBlock(u"vexlo", zeros);
    const UnlockBlock noisy = makeUnlockBlock(u"vexlo", noise);
    const PasswordCheck check = computePasswordCheck(u"vexlo");
    EXPECT_TRUE(std::equal(check.begin(), check.end(), plain.begin()));
    EXPECT_TRUE(std::equal(check.begin(), check.end(), noisy.begin()));
    EXPECT_TRUE(std::equal(noise.begin(), noise.end(), noisy.begin() + 8));
    EXPECT_NE(computePasswordCheck(u"vexl0"), check);
}

} // namespace
} // namespace zelvano
