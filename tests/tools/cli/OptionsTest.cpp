#include "tools/cli/CliOptions.h"

#include <gtest/gtest.h>

namespace zelvano::cli {
namespace {

TEST(CliOptionsTest, OptionsStandAnywhereAndTakeTheirValues)
{
    const CliOptions options =
        parseCliOptions({"monitor", "--csv", "out.csv", "--port=/dev/pts/7", "--seconds=5", "--yes", "--port",
                         "/dev/pts/8", "--password-file", "pw"});
    EXPECT_TRUE(options.error.empty()) << options.error;
    EXPECT_EQ(options.words, std::vector<std::string>{"monitor"});
    EXPECT_EQ(options.ports, (std::vector<std::string>{"/dev/pts/7", "/dev/pts/8"}));
    EXPECT_EQ(options.csvFile, "out.csv");
    EXPECT_EQ(options.seconds, 5);
    EXPECT_TRUE(options.yes);
    EXPECT_EQ(options.passwordFile, "pw");
}

TEST(CliOptionsTest, TriesTakesAWholeNumberAndIsUnsetByDefault)
{
    EXPECT_EQ(parseCliOptions({"firmware", "update", "f.bin", "--tries", "1"}).tries, 1);
    EXPECT_EQ(parseCliOptions({"firmware", "update", "f.bin", "--tries=10"}).tries, 10);
    EXPECT_FALSE(parseCliOptions({"firmware", "update", "f.bin"}).tries.has_value());
}

TEST(CliOptionsTest, LettersCombineAndADoubleDashEndsTheOptions)
{
    const CliOptions options = parseCliOptions(
        {"-qv", "--port", "/dev/pts/7", "firmware", "--", "check", "-odd.bin", "--port", "x"});
    EXPECT_TRUE(options.error.empty()) << options.error;
    EXPECT_TRUE(options.quiet);
    EXPECT_TRUE(options.verbose);
    EXPECT_EQ(options.ports, std::vector<std::string>{"/dev/pts/7"});
    EXPECT_EQ(options.words, (std::vector<std::string>{"firmware", "check", "-odd.bin", "--port", "x"}));
    EXPECT_TRUE(options.given.empty()) << "options every command takes are not listed";

    const CliOptions listed = parseCliOptions({"config", "--yes", "--json", "--csv=a", "--yes", "-h"});
    EXPECT_EQ(listed.given, (std::vector<std::string_view>{"--yes", "--json", "--csv"}));
    EXPECT_TRUE(listed.help);
}

TEST(CliOptionsTest, MalformedCommandLinesAreRefused)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const Case cases[] = {
        {{"monitor", "--seconds", "0"}, "--seconds needs a valid value: whole seconds from 1 to 86400"},
        {{"monitor", "--seconds", "5s"}, "--seconds needs a valid value: whole seconds from 1 to 86400"},
        {{"monitor", "--seconds", "-3"}, "--seconds needs a valid value: whole seconds from 1 to 86400"},
        {{"monitor", "--csv"}, "--csv needs a valid value"},
        {{"firmware", "update", "f.bin", "--tries", "0"},
         "--tries needs a valid value: whole tries from 1 to 10"},
        {{"firmware", "update", "f.bin", "--tries=11"},
         "--tries needs a valid value: whole tries from 1 to 10"},
        {{"firmware", "update", "f.bin", "--tries", "2x"},
         "--tries needs a valid value: whole tries from 1 to 10"},
        {{"firmware", "check", "f.bin", "--password", "vexlo"}, "unknown option: --password"},
        {{"identify", "--port"}, "--port needs a device path"},
        {{"monitor", "--seconds", "2", "--seconds", "3"}, "--seconds given twice"},
        {{"monitor", "--csv=a.csv", "--csv", "a.csv"}, "--csv given twice"},
        {{"identify", "-qz"}, "unknown option: -z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        EXPECT_EQ(parseCliOptions(c.arguments).error, c.error);
    }
}

} // namespace
} // namespace zelvano::cli
