/*
 * Switches on the simulator's faults one at a time and checks, from the client's end of the line,
 * what they do to the replies. Some faults hold until they are switched off, some aim at one
 * parameter, and some start at a numbered request. Replies are judged by their length, status byte
 * and byte sum, which is zero for an intact frame.
 */
#include "sim/SimulatorFixture.h"

#include <sys/stat.h>

namespace zelvano::test {
namespace {

using ApplicationFaults = SimulatorTest;

bool deviceExists(const std::string& path)
{
    // The word struct is needed, because the function of the same name hides the type.
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

TEST_F(ApplicationFaults, SilentDriveAnswersNothingUntilTheSwitchIsOff)
{
    sim->setSilent(true);
    EXPECT_TRUE(client->request(kIdentify, {}, PtyClient::kSilenceWait).empty());
    sim->setSilent(false);
    // Three header bytes, three of version and the checksum.
    EXPECT_EQ(client->request(kIdentify).size(), 7u);
}

TEST_F(ApplicationFaults, EchoRepliesWithTheCommandItself)
{
    sim->setEcho(true);
    const Bytes reply = client->request(kAction, {'4'});
    // The first byte is the command itself where a normal reply has its own code. The checksum
    // still fits: 0x41 and 0xBF add up to 0x100.
    EXPECT_EQ(reply, (Bytes{0x41, 0x00, 0x00, 0xBF}));
}

TEST_F(ApplicationFaults, StatusErrorHitsOnlyTheChosenParameterOrEverything)
{
    sim->setStatusErrorOnParameter(0x15);
    EXPECT_EQ(client->request(kGetParameter, {0x15})[1], 1);
    EXPECT_EQ(client->request(kSetParameter, {0x29, 1, 2})[1], 0);
    EXPECT_EQ(client->request(kGetParameter, {0x14})[1], 0);
    sim->setStatusErrorOnEveryRequest(true);
    const Bytes identify = client->request(kIdentify);
    // An error reply has no payload: three header bytes and a checksum, which is still right.
    ASSERT_EQ(identify.size(), 4u);
    EXPECT_EQ(identify[1], 1);
    EXPECT_EQ(byteSum(identify), 0);
}

TEST_F(ApplicationFaults, BadChecksumAndOverlongRepliesAimAtOneParameter)
{
    sim->setBadChecksumOnParameter(0x1D);
    sim->setOverlongReplyOnParameter(0x1F);
    const Bytes damaged = client->request(kGetParameter, {0x1D});
    ASSERT_EQ(damaged.size(), 8u);
    EXPECT_NE(byteSum(damaged), 0);
    const Bytes overlong = client->request(kGetParameter, {0x1F, 0x00});
    // Three header bytes, the 10 announced in the length byte and the checksum. Length and
    // checksum agree, so only the expected size of the parameter can give this reply away.
    ASSERT_EQ(overlong.size(), 14u);
    EXPECT_EQ(overlong[2], 10);
    EXPECT_EQ(byteSum(overlong), 0);
    EXPECT_EQ(byteSum(client->request(kGetParameter, {0x1C})), 0);
}

TEST_F(ApplicationFaults, SlowIdentifyIsAnsweredOnlyAfterTheDelay)
{
    sim->setIdentifyDelay(std::chrono::milliseconds(400));
    EXPECT_TRUE(client->request(kIdentify, {}, std::chrono::milliseconds(100)).empty());
    // Sent while the Identify is still pending; six bytes show that this is the parameter's own
    // reply and not the late one of seven.
    EXPECT_EQ(client->request(kGetParameter, {0x14}).size(), 6u);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(client->request(kIdentify).size(), 7u);
}

TEST_F(ApplicationFaults, CutLineDeliversTheBytesThenTheDeviceVanishes)
{
    // Read before the cut, while the simulator is still running.
    const std::string path = sim->slavePath();
    sim->cutLineAfterBytes(5);
    client->send(requestFrame(kIdentify, {}));
    // The first five bytes of the seven in an Identify reply; the rest of the version and the
    // checksum are lost.
    EXPECT_EQ(client->receiveAll(PtyClient::kSilenceWait), (Bytes{0xC0, 0x00, 0x03, 'V', '2'}));
    EXPECT_FALSE(sim->isRunning());
    EXPECT_FALSE(deviceExists(path));
}

struct AimedCase {
    const char* name;
    // The three faults share this signature, so one test body can aim any of them through a member
    // pointer.
    void (DriveSimulator::*aim)(DriveMode, std::optional<std::uint64_t>);
};

// Adds only the parameter interface, because SimulatorTest already brings the test base class.
class AimedAtRequest : public SimulatorTest, public ::testing::WithParamInterface<AimedCase> {};

TEST_P(AimedAtRequest, TheRequestsBeforeKAreAnsweredNormally)
{
    (sim.get()->*GetParam().aim)(DriveMode::Application, 3);
    // The fault is aimed at request 3, so requests 1 and 2 must come back whole.
    for (int i = 0; i < 2; ++i) {
        const Bytes reply = client->request(kIdentify);
        ASSERT_EQ(reply.size(), 7u);
        EXPECT_EQ(byteSum(reply), 0);
    }
}

// The case names become part of the test names, which GoogleTest limits to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(EachFault, AimedAtRequest,
                         ::testing::Values(AimedCase{"silence", &DriveSimulator::silenceFromRequest},
                                           AimedCase{"corrupt", &DriveSimulator::corruptReplyToRequest},
                                           AimedCase{"hangUp", &DriveSimulator::hangUpAtRequest}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ApplicationFaults, SilenceFromRequestKLastsForTheFollowingOnes)
{
    // Counted from the requests so far: with none sent yet this is request 2, so the first is
    // still answered.
    sim->silenceFromRequest(DriveMode::Application, sim->requestCount(DriveMode::Application) + 2);
    EXPECT_EQ(client->request(kIdentify).size(), 7u);
    EXPECT_TRUE(client->request(kIdentify, {}, PtyClient::kSilenceWait).empty());
    EXPECT_TRUE(client->request(kIdentify, {}, PtyClient::kSilenceWait).empty());
    // Requests that get no answer are counted as well.
    EXPECT_EQ(sim->requestCount(DriveMode::Application), 3u);
}

TEST_F(ApplicationFaults, CorruptReplyToRequestKFlipsOnlyThatReply)
{
    sim->corruptReplyToRequest(DriveMode::Application, 1);
    const Bytes corrupted = client->request(kIdentify);
    // The length is unchanged, so the damage shows only in the byte sum.
    ASSERT_EQ(corrupted.size(), 7u);
    EXPECT_NE(byteSum(corrupted), 0);
    EXPECT_EQ(byteSum(client->request(kIdentify)), 0);
}

TEST_F(ApplicationFaults, HangUpAtRequestKCutsTheLineInsteadOfAnswering)
{
    const std::string path = sim->slavePath();
    sim->hangUpAtRequest(DriveMode::Application, 2);
    EXPECT_EQ(client->request(kIdentify).size(), 7u);
    EXPECT_TRUE(client->request(kIdentify, {}, PtyClient::kSilenceWait).empty());
    EXPECT_FALSE(deviceExists(path));
}

TEST_F(ApplicationFaults, ClearFaultsRestoresNormalReplies)
{
    sim->setEcho(true);
    sim->setStatusErrorOnEveryRequest(true);
    sim->clearFaults();
    // The first byte would show a remaining echo, the second a remaining status error.
    EXPECT_EQ(client->request(kIdentify)[0], 0xC0);
    EXPECT_EQ(client->request(kIdentify)[1], 0);
}

} // namespace
} // namespace zelvano::test
