/*
 * Checks parseWholeNumber against a table that pairs each text with the number it must give, or
 * with nullopt where the text must be refused. The test body runs once per row and prints the text
 * in quotes on a mismatch, which makes blanks at either end visible.
 */
#include "pages/model/NumericText.h"

#include <gtest/gtest.h>

namespace zelvano {
namespace {

struct ParseCase {
    const char* text;
    std::optional<std::int32_t> expected;
};

class ParseWholeNumber : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseWholeNumber, AcceptsOnlyTextsThatReadCompletelyAsA32BitNumber)
{
    EXPECT_EQ(parseWholeNumber(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

// Blanks may stand before the number but not after it. The 32-bit limits are tested on both sides:
// 2147483647 is accepted and 2147483648 refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseWholeNumber,
    ::testing::Values(ParseCase{"", 0}, ParseCase{"0", 0}, ParseCase{"12", 12}, ParseCase{"+5", 5},
                      ParseCase{" 5", 5}, ParseCase{"\t 5", 5}, ParseCase{"007", 7}, ParseCase{"-3", -3},
                      ParseCase{"2147483647", 2147483647}, ParseCase{"-2147483648", -2147483647 - 1},
                      ParseCase{"5 ", std::nullopt}, ParseCase{"1a2", std::nullopt},
                      ParseCase{"-", std::nullopt}, ParseCase{"+", std::nullopt},
                      ParseCase{" ", std::nullopt}, ParseCase{"--3", std::nullopt},
                      ParseCase{"+-3", std::nullopt}, ParseCase{"5-", std::nullopt},
                      ParseCase{"- 3", std::nullopt}, ParseCase{"21474836470", std::nullopt},
                      ParseCase{"2147483648", std::nullopt}, ParseCase{"-2147483649", std::nullopt},
                      ParseCase{"99999999999999999999999", std::nullopt}, ParseCase{"0x10", std::nullopt}));

} // namespace
} // namespace zelvano
