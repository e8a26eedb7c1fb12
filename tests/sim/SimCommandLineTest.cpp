#include "sim/SimCommandLine.h"

#include <gtest/gtest.h>

namespace zelvano::sim {
namespace {

TEST(SimCommandLine, OptionsReachTheSimulatorSettings)
{
    const SimCommandLine c = parseSimCommandLine(
        {"--bootloader", "--blank-eeprom", "--application-words", "0x2000", "--version", "V30", "--wire",
         "--latency", "16", "--timings", "realistic", "--path-file", "/tmp/x", "--status-error", "0x15",
         "--cut-after", "12", "--frame-sync", "command"});
    ASSERT_EQ(c.error, "");
    EXPECT_TRUE(c.options.startInBootloader);
    EXPECT_TRUE(c.options.blankEeprom);
    EXPECT_EQ(c.options.applicationWords, 8192);
    EXPECT_EQ(c.options.version, "V30");
    EXPECT_TRUE(c.options.wire.throttle);
    EXPECT_EQ(c.options.wire.adapterLatency, std::chrono::milliseconds(16));
    EXPECT_EQ(c.options.frameSync, FrameSync::CommandStartsFrame);
    EXPECT_EQ(c.options.bootTimings.eepromChunk, BootTimings::realistic().eepromChunk);
    EXPECT_EQ(c.pathFile, "/tmp/x");
    EXPECT_EQ(c.faults.statusErrorParameter, std::optional<std::uint8_t>(0x15));
    EXPECT_EQ(c.faults.cutAfterBytes, std::optional<std::uint64_t>(12));
}

TEST(SimCommandLine, UnusableArgumentsAreReported)
{
    const std::vector<std::vector<std::string>> bad{{"--nonsense"},         {"--latency"},
                                                    {"--latency", "-1"},    {"--application-words", "70000"},
                                                    {"--version", "V210"},  {"--timings", "fast"},
                                                    {"--overlong", "256"},  {"--travel-ms", "3s"},
                                                    {"--frame-sync", "gap"}};
    for (const auto& arguments : bad) {
        EXPECT_NE(parseSimCommandLine(arguments).error, "") << arguments[0];
    }
}

TEST(SimCommandLine, HelpListsEveryOption)
{
    EXPECT_TRUE(parseSimCommandLine({"--help"}).help);
    const std::string usage = simUsage();
    for (const char* option :
         {"--bootloader", "--wire", "--latency", "--path-file", "--verbose", "--cut-after"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

} // namespace
} // namespace zelvano::sim
