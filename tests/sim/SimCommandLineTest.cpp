/*
 * Tests how command line arguments become simulator settings. The parser takes the arguments as
 * strings and returns one result with the options, the faults, the file paths, a help flag and an
 * error text. An empty error means that the arguments were accepted, so the tests check it before
 * they look at the values.
 */
#include "sim/SimCommandLine.h"

#include <gtest/gtest.h>

namespace zelvano::sim {
namespace {

// Gives many options in one call, which also shows that flags without a value, such as --wire, do
// not swallow the option behind them.
TEST(SimCommandLine, OptionsReachTheSimulatorSettings)
{
    const SimCommandLine c = parseSimCommandLine({"--bootloader",
                                                  "--blank-eeprom",
                                                  "--application-words",
                                                  "0x2000",
                                                  "--identify-text",
                                                  "V30",
                                                  "--wire",
                                                  "--latency",
                                                  "16",
                                                  "--timings",
                                                  "realistic",
                                                  "--path-file",
                                                  "/tmp/x",
                                                  "--memory-file",
                                                  "/tmp/memory.hex",
                                                  "--status-error",
                                                  "0x15",
                                                  "--cut-after",
                                                  "12",
                                                  "--bit-error-rate",
                                                  "1e-4",
                                                  "--noise-seed",
                                                  "7",
                                                  "--frame-sync",
                                                  "command"});
    ASSERT_EQ(c.error, "");
    EXPECT_TRUE(c.options.startInBootloader);
    EXPECT_TRUE(c.options.blankEeprom);
    // 0x2000 was given in hexadecimal.
    EXPECT_EQ(c.options.applicationWords, 8192);
    EXPECT_EQ(c.options.version, "V30");
    EXPECT_TRUE(c.options.wire.throttle);
    EXPECT_EQ(c.options.wire.adapterLatency, std::chrono::milliseconds(16));
    EXPECT_EQ(c.options.frameSync, FrameSync::CommandStartsFrame);
    // One field stands for the whole set of timings chosen by name.
    EXPECT_EQ(c.options.bootTimings.eepromChunk, BootTimings::realistic().eepromChunk);
    EXPECT_EQ(c.pathFile, "/tmp/x");
    EXPECT_EQ(c.memoryFile, "/tmp/memory.hex");
    // Faults are kept apart from the simulator options, and optional so that 0 can be told from
    // not given.
    EXPECT_EQ(c.faults.statusErrorParameter, std::optional<std::uint8_t>(0x15));
    EXPECT_EQ(c.faults.cutAfterBytes, std::optional<std::uint64_t>(12));
    EXPECT_DOUBLE_EQ(c.options.wire.bitErrorRate, 1e-4);
    EXPECT_EQ(c.options.wire.noiseSeed, 7u);
}

TEST(SimCommandLine, UnusableArgumentsAreReported)
{
    // Each entry is a command line of its own. Some values are out of range: 70000 needs more than
    // 16 bits, 256 more than a byte, and a bit error rate is a probability, so 2 is too large.
    // "V210" is refused for its fourth character, whereas setVersion() shortens such a text. The
    // entries with a sign or a leading blank matter because the usual C conversions skip blanks
    // and turn -1 into a huge unsigned number. "nan" is there because it is neither below 0 nor
    // above 1, so plain comparisons do not catch it.
    const std::vector<std::vector<std::string>> bad{{"--nonsense"},
                                                    {"--latency"},
                                                    {"--latency", "-1"},
                                                    {"--application-words", "70000"},
                                                    {"--identify-text", "V210"},
                                                    {"--identify-text"},
                                                    {"--timings", "fast"},
                                                    {"--overlong", "256"},
                                                    {"--travel-ms", "3s"},
                                                    {"--bit-error-rate", "2"},
                                                    {"--bit-error-rate", "-1e-3"},
                                                    {"--bit-error-rate", "nan"},
                                                    {"--bit-error-rate", "1e-3x"},
                                                    {"--bit-error-rate", ""},
                                                    {"--noise-seed", "-1"},
                                                    {"--cut-after", " -1"},
                                                    {"--cut-after", "+5"},
                                                    {"--travel-ms", " 40"},
                                                    {"--application-words", "0x"},
                                                    {"--frame-sync", "gap"}};
    for (const auto& arguments : bad) {
        // Only the presence of a message is required, not its wording.
        EXPECT_NE(parseSimCommandLine(arguments).error, "") << arguments[0];
    }
}

TEST(SimCommandLine, NumbersAreDecimalOrHexadecimalWithALeadingZeroKeptDecimal)
{
    // "010" must give 10, not 8 as it would if a leading zero meant octal. The prefix is accepted
    // with a capital X as well, and 0X1F00 is 7936.
    const SimCommandLine c = parseSimCommandLine({"--travel-ms", "010", "--application-words", "0X1F00"});
    ASSERT_EQ(c.error, "");
    EXPECT_EQ(c.options.travelTime, std::chrono::milliseconds(10));
    EXPECT_EQ(c.options.applicationWords, 0x1F00);
}

TEST(SimCommandLine, HelpListsEveryOption)
{
    // Asking for help is reported as a flag, and the text comes from simUsage() separately.
    EXPECT_TRUE(parseSimCommandLine({"--help"}).help);
    const std::string usage = simUsage();
    // Only the names in this list are looked for, so a new option is covered once it is added
    // here.
    for (const char* option : {"--bootloader", "--wire", "--latency", "--path-file", "--verbose",
                               "--cut-after", "--bit-error-rate"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

} // namespace
} // namespace zelvano::sim
