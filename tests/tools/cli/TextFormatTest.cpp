#include "tools/cli/TextFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace zelvano::cli {
namespace {

TEST(PlainText, ADrivesBytesAreLatin1WithEveryControlEscaped)
{
    struct Case {
        std::string bytes;
        const char* shown;
    };
    const Case cases[] = {
        {"V21", "V21"},
        {"V\n\t", "V\\x0A\\x09"},
        {"\x1B[2J", "\\x1B[2J"},
        {std::string("A\0B", 3), "A\\x00B"},
        {"\x7F\x80\x9B\x9F", "\\x7F\\x80\\x9B\\x9F"},
        {"\xA0\xE4\xFF", "\xC2\xA0\xC3\xA4\xC3\xBF"},
        // Bytes that happen to form UTF-8 are still the drive's Latin-1 characters.
        {"\xC3\xA4", "\xC3\x83\xC2\xA4"},
        {"a\\x0A", "a\\x5Cx0A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(plainDriveText(c.bytes), c.shown);
    }
}

TEST(PlainText, TheSystemsTextKeepsItsUtf8AndEscapesTheRest)
{
    struct Case {
        std::string text;
        const char* shown;
    };
    const Case cases[] = {
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"Firmware wurde nicht übertragen", "Firmware wurde nicht übertragen"},
        {"Zeile eins\nZeile zwei", "Zeile eins\\x0AZeile zwei"},
        {"DRIVE\t0042", "DRIVE\\x090042"},
        {"\xC2\x9B"
         "2J",
         "\\xC2\\x9B2J"},
        {"\xFF\xC3", "\\xFF\\xC3"},
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(plainText(c.text), c.shown);
    }
}

TEST(CsvField, QuotesOnlyWhatACsvReaderWouldSplit)
{
    EXPECT_EQ(csvField("Fährt auf"), "Fährt auf");
    EXPECT_EQ(csvField(""), "");
    EXPECT_EQ(csvField("a,b"), "\"a,b\"");
    EXPECT_EQ(csvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(csvField("two\nlines"), "\"two\nlines\"");
    EXPECT_EQ(csvField("cr\r"), "\"cr\r\"");
}

} // namespace
} // namespace zelvano::cli
