/*
 * Compares the two rules by which the drive finds the start of a request, first on the parser
 * alone with made-up times, then on a running simulator. With PauseEndsFrame a stray byte spoils
 * the request right behind it; with CommandStartsFrame a byte that is no command is skipped. A
 * last test pins which payload forms a parameter request may have.
 */
#include "sim/ApplicationFrames.h"
#include "sim/SimulatorFixture.h"

#include <gtest/gtest.h>

namespace zelvano::test {
namespace {

using namespace std::chrono_literals;
using sim::ApplicationFrameParser;
using sim::SimTime;

constexpr std::uint8_t kStx = 0x0F;
constexpr std::uint8_t kInfoAbandon = 0x0D;
const Bytes kIdentifyFrame{0x3F, 0x00, 0xC1};

// Feeds the bytes one after the other at the given time; the requests that came out.
std::vector<SimulatedRequest> feedAt(ApplicationFrameParser& parser, const Bytes& bytes, SimTime at)
{
    // All bytes share one time, so no pause can fall inside a call; pauses arise only between
    // calls. A request comes out with the byte that completes it, and an incomplete frame stays in
    // the parser for the next call.
    std::vector<SimulatedRequest> requests;
    for (const std::uint8_t byte : bytes) {
        if (auto request = parser.feed(byte, at)) {
            requests.push_back(std::move(*request));
        }
    }
    return requests;
}

struct StrayByteCase {
    const char* name;
    FrameSync sync;
    std::uint8_t stray;
    // Whether a request sent 1 ms after the stray byte still comes through without a pause.
    bool answeredAtOnce;
};

TEST(FrameSync, AStrayByteRightBeforeARequestCostsTheRequestUnlessItCannotStartAFrame)
{
    const StrayByteCase cases[] = {
        {"pause rule, STX", FrameSync::PauseEndsFrame, kStx, false},
        {"pause rule, 0x0D", FrameSync::PauseEndsFrame, kInfoAbandon, false},
        {"command bytes, STX", FrameSync::CommandStartsFrame, kStx, true},
        {"command bytes, 0x0D", FrameSync::CommandStartsFrame, kInfoAbandon, true},
        // A stray command code looks like the start of a frame under either rule.
        {"command bytes, a command code", FrameSync::CommandStartsFrame, 0x41, false},
    };
    for (const StrayByteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh parser for each case, so no half-received frame carries over.
        ApplicationFrameParser parser(c.sync);
        const SimTime start{};
        EXPECT_TRUE(feedAt(parser, {c.stray}, start).empty());

        const auto atOnce = feedAt(parser, kIdentifyFrame, start + 1ms);
        // If the stray byte is taken as a command, the frame behind it is shifted by one: 0x3F
        // falls where the length belongs, and no request comes out.
        ASSERT_EQ(atOnce.size(), c.answeredAtOnce ? 1u : 0u);
        if (c.answeredAtOnce) {
            EXPECT_EQ(atOnce[0].command, 0x3F);
            EXPECT_TRUE(atOnce[0].intact);
        }

        // Under either rule a pause clears what was half received.
        const auto afterPause =
            feedAt(parser, kIdentifyFrame, start + 1ms + ApplicationFrameParser::kFrameGap + 1ms);
        // The second frame came kFrameGap + 1 ms after the last byte, just over the limit.
        ASSERT_EQ(afterPause.size(), 1u);
        EXPECT_TRUE(afterPause[0].intact);
    }
}

class CommandStartsFrame : public SimulatorTest {
protected:
    void SetUp() override
    {
        // SimulatorTest::SetUp() is not called, because startWith() starts the simulator with the
        // options needed here.
        DriveSimulatorOptions options = fastOptions();
        options.frameSync = FrameSync::CommandStartsFrame;
        startWith(options);
    }
};

TEST_F(CommandStartsFrame, TheDriveAnswersARequestThatFollowsAStrayStxAtOnce)
{
    // The stray byte and the request go out in one send, so no pause can clear the stray byte
    // before the request arrives.
    Bytes bytes{kStx};
    const Bytes identify = requestFrame(kIdentify, {});
    bytes.insert(bytes.end(), identify.begin(), identify.end());
    client->send(bytes);
    EXPECT_EQ(client->receive(7), (Bytes{0xC0, 0x00, 0x03, 'V', '2', '1', 0x84}));
}

// Only the block request with its 0x00 byte reads the block; every other form is refused.
TEST_F(SimulatorTest, GetParameterAnswersOnlyTheRequestFormsADriveDefines)
{
    struct Case {
        Bytes payload;
        std::uint8_t status;
        std::size_t replyBytes;
    };
    // Status 0 comes with the nine-byte block, 13 bytes in all; a refusal has no payload and is 4
    // bytes long. The case 14 00 shows that the extra zero byte belongs to 0x1F alone.
    const Case cases[] = {
        {{0x1F, 0x00}, 0, 13},      {{0x1F}, 1, 4},       {{0x1F, 0x01}, 1, 4},
        {{0x1F, 0x00, 0x00}, 1, 4}, {{0x14, 0x00}, 1, 4}, {{}, 1, 4},
    };
    for (const Case& c : cases) {
        const Bytes reply = client->request(kGetParameter, c.payload);
        ASSERT_EQ(reply.size(), c.replyBytes) << ::testing::PrintToString(c.payload);
        EXPECT_EQ(reply[1], c.status);
        EXPECT_EQ(byteSum(reply), 0);
    }
}

} // namespace
} // namespace zelvano::test
