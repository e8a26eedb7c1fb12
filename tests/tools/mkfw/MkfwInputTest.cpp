#include "IntelHex.h"
#include "MkfwOptions.h"
#include "PasswordText.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace zelvano::mkfw {
namespace {

struct HexCase {
    const char* name;
    const char* text;
    bool accepted;
};

// Image of 32 bytes; the good record puts 01 02 03 04 at offset 0x10.
const HexCase kHexCases[] = {
    {"data and end", ":0400100001020304E2\r\n:00000001FF\r\n", true},
    {"LF endings, lower case, blank line", ":0400100001020304e2\n\n:00000001ff\n", true},
    {"no final newline", ":0400100001020304E2\n:00000001FF", true},
    {"no end record", ":0400100001020304E2\n", false},
    {"bad checksum", ":0400100001020304E3\n:00000001FF\n", false},
    {"length byte too large", ":0500100001020304E1\n:00000001FF\n", false},
    {"odd digit count", ":0400100001020304E\n:00000001FF\n", false},
    {"not a hex digit", ":04001000010203G4E2\n:00000001FF\n", false},
    {"missing colon", "0400100001020304E2\n:00000001FF\n", false},
    {"extended address record", ":020000040000FA\n:00000001FF\n", false},
    {"record past the image end", ":04001E0001020304D4\n:00000001FF\n", false},
    {"byte given twice", ":0400100001020304E2\n:0100130009E3\n:00000001FF\n", false},
    {"data after the end record", ":00000001FF\n:0400100001020304E2\n", false},
};

TEST(MkfwIntelHex, AcceptsDataRecordsAndRefusesEverythingElse)
{
    for (const auto& c : kHexCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> image(32, 0xFF);
        const Outcome outcome = readIntelHex(c.text, image);
        EXPECT_EQ(outcome.ok, c.accepted) << outcome.message;
        if (c.accepted) {
            std::vector<std::uint8_t> expected(32, 0xFF);
            expected[0x10] = 1;
            expected[0x11] = 2;
            expected[0x12] = 3;
            expected[0x13] = 4;
            EXPECT_EQ(image, expected);
        } else {
            EXPECT_FALSE(outcome.message.empty());
        }
    }
}

TEST(MkfwPassword, Utf8BecomesUtf16OrIsRefused)
{
    struct Case {
        const char* name;
        std::string utf8;
        std::optional<std::u16string> utf16;
    };
    const Case cases[] = {
        {"ASCII", "vexlo", u"vexlo"},
        {"two-byte", "Gr\xC3\xBC\xC3\x9F", u"Gr\u00FC\u00DF"},
        {"three-byte", "\xE2\x82\xAC", u"\u20AC"},
        {"four-byte becomes a surrogate pair", "\xF0\x9F\x94\x91", u"\U0001F511"},
        {"lone continuation byte", "a\x80", std::nullopt},
        {"truncated sequence", "\xE2\x82", std::nullopt},
        {"overlong form", "\xC0\xAF", std::nullopt},
        {"encoded surrogate", "\xED\xA0\x80", std::nullopt},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf16FromUtf8(c.utf8), c.utf16);
    }
}

TEST(MkfwPassword, TheFirstLineIsThePasswordWithoutAByteOrderMarkAndMayBeEmpty)
{
    struct Case {
        std::string input;
        bool accepted;
        std::u16string password;
    };
    const std::u16string longest(kPasswordInputBytes, u'a');
    const Case cases[] = {
        {std::string(kPasswordInputBytes, 'a') + "\n", true, longest},
        {std::string(kPasswordInputBytes, 'a'), true, longest},
        {std::string(kPasswordInputBytes + 1, 'a') + "\n", false, u""},
        {std::string(kPasswordInputBytes + 1, '\0'), false, u""},
        {"vexlo\r\nsecond line\n", true, u"vexlo"},
        {"vexlo", true, u"vexlo"},
        {" with spaces \n", true, u" with spaces "},
        {"\xEF\xBB\xBFvexlo\n", true, u"vexlo"},
        {"\nvexlo\n", true, u""},
        {"", false, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.substr(0, 20) + " (" + std::to_string(c.input.size()) + " bytes)");
        std::istringstream stream(c.input);
        std::u16string password;
        EXPECT_EQ(readPasswordLine(stream, password).ok, c.accepted);
        EXPECT_EQ(password, c.password);
    }
}

TEST(MkfwPassword, AFileInUtf16WithAByteOrderMarkIsReadAsUtf16)
{
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::u16string> password;
    };
    const Case cases[] = {
        // What PowerShell 5.1 writes for 'geheim' > pw.txt.
        {"little-endian with CR LF", "\xFF\xFEg\0e\0h\0e\0i\0m\0\r\0\n\0"s, u"geheim"},
        {"big-endian, no line end", "\xFE\xFF\0G\0r\0\xFC\0\xDF"s, u"Gr\u00FC\u00DF"},
        {"only the first line",
         "\xFF\xFE"
         "a\0\n\0b\0"s,
         u"a"},
        {"a character with a line-feed byte", "\xFF\xFE\x0A\x01x\0\r\0\n\0"s, u"\u010Ax"},
        {"a surrogate pair", "\xFF\xFE\x3D\xD8\x11\xDD"s, u"\U0001F511"},
        {"an empty first line", "\xFF\xFE\r\0\n\0x\0"s, u""},
        {"a lone surrogate",
         "\xFF\xFE"
         "a\0\x3D\xD8"s,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string password;
        const Outcome outcome = passwordFromInput(c.bytes, "Die Passwortdatei pw.txt", password);
        EXPECT_EQ(outcome.ok, c.password.has_value()) << outcome.message;
        if (c.password) {
            EXPECT_EQ(password, *c.password);
        } else {
            EXPECT_EQ(outcome.message, "Das Passwort ist kein gültiger UTF-16-Text");
        }
    }
    // The bound holds in UTF-16 too: a first line that does not end within it is refused.
    std::string endless = "\xFF\xFE";
    for (std::size_t i = 0; i < kPasswordInputBytes; ++i) {
        endless += i % 2 == 0 ? 'a' : '\0';
    }
    std::u16string password;
    EXPECT_EQ(passwordFromInput(endless, "Die Passwortdatei pw.txt", password).message,
              "Die Passwortdatei pw.txt ist zu lang: ihre erste Zeile (das Passwort) endet nicht in den "
              "ersten 4096 "
              "Bytes");
}

TEST(MkfwOptionsParsing, RefusesPasswordsAndStrayArguments)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        bool accepted;
    };
    const std::vector<std::string> base = {"--flash", "f.hex", "--eeprom", "e.bin", "--output", "o.bin"};
    const auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> all = base;
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    const Case cases[] = {
        {"minimal", base, true},
        {"all options", with({"--spare", "s.bin", "--password-file", "p.txt", "--zero-unlock-bytes"}), true},
        {"--password", with({"--password", "vexlo"}), false},
        {"--password=", with({"--password=vexlo"}), false},
        {"-p", with({"-p", "vexlo"}), false},
        {"positional", with({"vexlo"}), false},
        {"unknown option", with({"--key", "x"}), false},
        {"missing value", with({"--spare"}), false},
        {"missing --output", {"--flash", "f", "--eeprom", "e"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MkfwOptions options;
        EXPECT_EQ(parseMkfwOptions(c.arguments, options).ok, c.accepted);
    }
}

} // namespace
} // namespace zelvano::mkfw
