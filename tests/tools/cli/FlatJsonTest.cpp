/*
 * Pins how a single flat JSON object is parsed into an ordered list of members, and that other
 * input is refused with a reason.
 */
#include "tools/cli/FlatJson.h"

#include <gtest/gtest.h>

namespace zelvano::cli {
namespace {

TEST(FlatJson, MembersComeInTheirOrderWithStringsUnescaped)
{
    std::string error;
    // The surrogate pair d83d de00 must join to U+1F600, in UTF-8 F0 9F 98 80. Numbers keep their
    // written form, and the second "a" is kept beside the first.
    const auto members =
        parseFlatJsonObject("\xEF\xBB\xBF { \"a\" : \"x\\\"y\\\\z\\u00fc\\ud83d\\ude00\\n\", \"b\": -0.5e+3, "
                            "\"c\": null, \"a\": 7 }\n",
                            error);
    ASSERT_TRUE(members) << error;
    ASSERT_EQ(members->size(), 4u);
    EXPECT_EQ((*members)[0].key, "a");
    EXPECT_EQ((*members)[0].value, "x\"y\\z\xC3\xBC\xF0\x9F\x98\x80\n");
    EXPECT_EQ((*members)[1].value, "-0.5e+3");
    EXPECT_EQ((*members)[1].kind, JsonMember::Kind::Number);
    EXPECT_EQ((*members)[2].kind, JsonMember::Kind::Literal);
    EXPECT_EQ((*members)[3].value, "7");
    EXPECT_TRUE(parseFlatJsonObject(" {} ", error).value().empty());
}

TEST(FlatJson, AnythingButOneFlatObjectIsRefusedWithItsReason)
{
    for (const char* text : {"", "{", "{\"a\"}", "{\"a\": }", "{\"a\": 1,}", "{\"a\": 01}", "{\"a\": 1.}",
                             "{\"a\": .5}", "{\"a\": +1}", "{\"a\": [1]}", "{\"a\": {}}", "{\"a\": \"\\x\"}",
                             "{\"a\": \"\\ud83d\"}", "{\"a\": \"\\ude00\"}", "{\"a\": \"\\u12\"}", "{a: 1}",
                             "{\"a\": 1} {}", "{\"a\": \"open}", "{\"a\": tru}"}) {
        SCOPED_TRACE(text);
        // Declared inside the loop, so that a reason left by an earlier text cannot satisfy the
        // check for a later one.
        std::string error;
        EXPECT_FALSE(parseFlatJsonObject(text, error));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
} // namespace zelvano::cli
