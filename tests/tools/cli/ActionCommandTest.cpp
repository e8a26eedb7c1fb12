#include "CliFixture.h"

#include <algorithm>

namespace zelvano::test {
namespace {

using ::testing::HasSubstr;

// The requests after the connect sequence's last read (the operating-data block).
std::vector<std::string> afterConnect(const std::vector<std::string>& seen)
{
    const auto block = std::find(seen.rbegin(), seen.rend(), "47 1F 00");
    return {block.base(), seen.end()};
}

TEST_F(CliTest, EachActionSendsItsButtonsFramesThenEndsTheConnection)
{
    struct Case {
        const char* name;
        std::vector<std::string> frames;
    };
    const Case cases[] = {
        {"auf", {"41 32", "43"}},   {"zu", {"41 33", "43"}},
        {"stop", {"41 34", "43"}},  {"lueften", {"41 35", "43"}},
        {"reset", {"41 38", "43"}}, {"positions-reset", {"41 36", "47 1A", "47 19", "43"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.clearRequests();
        const CliRunResult result = run({"action", c.name});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(afterConnect(requestsSeen()), c.frames);
    }
}

TEST_F(CliTest, MasterResetNeedsYes)
{
    CliRunResult result = run({"action", "master-reset"});
    EXPECT_EQ(result.exitCode, 11);
    EXPECT_THAT(
        result.err,
        HasSubstr("Der Antrieb darf während des Resets und der ersten Fahrt nicht eingekuppelt sein\n"));
    EXPECT_EQ(afterConnect(requestsSeen()), std::vector<std::string>{"43"});

    sim.clearRequests();
    result = run({"action", "master-reset", "--yes"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(afterConnect(requestsSeen()), (std::vector<std::string>{"41 37", "47 1A", "47 19", "43"}));
    EXPECT_THAT(result.out, HasSubstr("Endlage Zu: "));
}

TEST_F(CliTest, UnknownActionIsAUsageErrorWithNothingSent)
{
    const CliRunResult result = run({"action", "fly"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_THAT(result.err, HasSubstr("unknown action: fly"));
    EXPECT_TRUE(sim.requests().empty());
}

TEST_F(CliTest, AnUnansweredActionIsATimeout)
{
    // The connect sequence takes twelve requests; the action is the first one left unanswered.
    sim.silenceFromRequest(DriveMode::Application, 13);
    const CliRunResult result = run({"action", "zu"});
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_THAT(result.err, HasSubstr("Timeout\n"));
}

} // namespace
} // namespace zelvano::test
