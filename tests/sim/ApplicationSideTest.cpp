/*
 * Exercises the application protocol of the simulated drive over a pseudo terminal: the tests send
 * request frames through client and compare the raw replies, or look into the simulator through
 * sim. A request is command, payload length, payload and checksum; a reply is the complemented
 * command, a status, the payload length, the payload and a checksum, and the bytes of either add
 * up to 0 modulo 256. Values set on sim must show in the next reply, and values written by request
 * must show in sim.
 */
#include "sim/SimulatorFixture.h"

#include "sim/PseudoTerminal.h"

namespace zelvano::test {
namespace {

using ApplicationSide = SimulatorTest;

TEST_F(ApplicationSide, IdentifyAnswersAsManyVersionCharactersAsTheVersionHas)
{
    // The command 0x3F comes back complemented as 0xC0, and the last byte rounds the sum up to a
    // multiple of 256: C0 + 00 + 03 + 56 + 32 + 31 + 84 = 0x200.
    EXPECT_EQ(client->request(kIdentify), (Bytes{0xC0, 0x00, 0x03, 'V', '2', '1', 0x84}));
    sim->setVersion("A1");
    EXPECT_EQ(client->request(kIdentify), (Bytes{0xC0, 0x00, 0x02, 'A', '1', 0xCC}));
    sim->setVersion("A");
    EXPECT_EQ(client->request(kIdentify), (Bytes{0xC0, 0x00, 0x01, 'A', 0xFE}));
    // Three characters are the limit: the fourth, 'y', is dropped, and the length byte and the
    // checksum cover "Q7x" alone.
    sim->setVersion("Q7xy");
    EXPECT_EQ(client->request(kIdentify), (Bytes{0xC0, 0x00, 0x03, 'Q', '7', 'x', 0x3D}));
}

// The length of valueBytes fixes the width the drive must use for this number, from one to three
// bytes here.
struct ParameterCase {
    std::uint8_t number;
    std::uint32_t initial;
    Bytes valueBytes; // of the value set below, low byte first
    std::uint32_t value;
};

class ParameterWidths : public SimulatorTest, public ::testing::WithParamInterface<ParameterCase> {};

TEST_P(ParameterWidths, GetParameterReportsTheNumberThenTheValueAtItsWidth)
{
    const ParameterCase& c = GetParam();
    // Read before anything is written, so the start values that other tests build on are pinned
    // here too, such as 600 for 0x15.
    EXPECT_EQ(sim->parameter(c.number), c.initial);
    sim->setParameter(c.number, c.value);
    const Bytes reply = client->request(kGetParameter, {c.number});
    // The number precedes the value: 0x15 set to 1800 (0x0708) must give the payload 15 08 07.
    Bytes payload{c.number};
    payload.insert(payload.end(), c.valueBytes.begin(), c.valueBytes.end());
    EXPECT_EQ(reply, replyFrame(0xB8, 0x00, payload));
}

INSTANTIATE_TEST_SUITE_P(
    EveryListedNumber, ParameterWidths,
    ::testing::Values(ParameterCase{0x14, 0, {0x01}, 1}, ParameterCase{0x15, 600, {0x08, 0x07}, 1800},
                      ParameterCase{0x16, 60, {0x57}, 87}, ParameterCase{0x17, 0x1B, {0x24}, 0x24},
                      ParameterCase{0x18, 0x02, {0x7E}, 0x7E}, ParameterCase{0x19, 0x0A, {0xF6}, 0xF6},
                      ParameterCase{0x1A, 60, {0x40}, 0x40}, ParameterCase{0x1C, 0, {0x0D}, 13},
                      ParameterCase{0x1D, 1234, {0x56, 0x34, 0x12}, 0x123456},
                      ParameterCase{0x20, 315, {0xFF, 0xFF}, 0xFFFF}));

TEST_F(ApplicationSide, NumbersOutsideTheTableAreRefusedWithStatusOne)
{
    // 0x13 and 0x21 lie just outside the range, 0x1B and 0x1E are gaps within it. 0x1F is left out
    // because it selects the operating data block, which takes a second request byte.
    for (const std::uint8_t number : {0x13, 0x1B, 0x1E, 0x21}) {
        const Bytes reply = client->request(kGetParameter, {number});
        ASSERT_GE(reply.size(), 4u);
        EXPECT_EQ(reply[1], 1) << int{number};
        EXPECT_EQ(byteSum(reply), 0);
    }
}

// Settings are written under other numbers than they are read: 0x28 to 0x2B store into 0x14 to
// 0x17, always 0x14 lower. The payload is the write number followed by the value, low byte first.
struct SettingCase {
    Bytes payload;
    std::uint8_t readNumber;
    std::uint32_t stored;
};

class Settings : public SimulatorTest, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(Settings, SetParameterStoresIntoTheReadNumber)
{
    const SettingCase& c = GetParam();
    EXPECT_EQ(client->request(kSetParameter, c.payload), (Bytes{0xAC, 0x00, 0x00, 0x54}));
    EXPECT_EQ(sim->parameter(c.readNumber), c.stored);
}

INSTANTIATE_TEST_SUITE_P(FourSettings, Settings,
                         ::testing::Values(SettingCase{{0x28, 0x01}, 0x14, 1},
                                           SettingCase{{0x29, 0x08, 0x07}, 0x15, 1800},
                                           SettingCase{{0x2A, 0x23}, 0x16, 35},
                                           SettingCase{{0x2B, 0x24}, 0x17, 0x24}));

TEST_F(ApplicationSide, SetParameterRefusesOtherNumbersAndWrongSizes)
{
    // In order: a number past the last setting, a read number used for writing, one byte for a
    // two-byte setting, a setting without a value, and no payload at all.
    for (const Bytes& payload :
         {Bytes{0x2C, 0x01}, Bytes{0x14, 0x01}, Bytes{0x29, 0x08}, Bytes{0x28}, Bytes{}}) {
        const Bytes reply = client->request(kSetParameter, payload);
        ASSERT_EQ(reply.size(), 4u);
        EXPECT_EQ(reply[1], 1);
    }
    // A refused request must not store part of its value, so both settings still hold their start
    // values.
    EXPECT_EQ(sim->parameter(0x14), 0u);
    EXPECT_EQ(sim->parameter(0x15), 600u);
}

TEST_F(ApplicationSide, ARequestWithAWrongChecksumGetsNoReplyButTheNextOneDoes)
{
    // The right checksum would be 0xC1; with 0xC2 the bytes add up to 0x101 instead of 0x100.
    client->send({0x3F, 0x00, 0xC2});
    EXPECT_TRUE(client->receiveAll().empty());
    EXPECT_EQ(client->request(kIdentify).size(), 7u);
    // The damaged request is logged as well, marked as not intact, although it got no reply.
    const auto log = sim->requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_FALSE(log[0].intact);
    EXPECT_TRUE(log[1].intact);
}

TEST_F(ApplicationSide, OperatingDataBlockHasTheTableLayout)
{
    sim->setParameter(0x1A, 0x50);
    sim->setParameter(0x20, 0x1234);
    const Bytes reply = client->request(kGetParameter, {0x1F, 0x00});
    // Three header bytes, nine bytes of block and one checksum byte.
    ASSERT_EQ(reply.size(), 13u);
    EXPECT_EQ(reply[0], 0xB8);
    EXPECT_EQ(reply[2], 9);
    const Bytes block(reply.begin() + 3, reply.end() - 1);
    // unused, state VERR_AUS, position at the closed end, ends, no current, no ventilation, limit LE
    EXPECT_EQ(block, (Bytes{0x1F, 0x23, 0x0A, 0x0A, 0x50, 0x00, 0x00, 0x34, 0x12}));
    EXPECT_EQ(byteSum(reply), 0);
    // The simulator's own view must match the bytes on the wire, so tests may use either.
    const auto data = sim->operatingData();
    EXPECT_EQ(Bytes(data.begin(), data.end()), block);
}

TEST_F(ApplicationSide, ActionNineAnswersAndThenOnlyTheBootloaderListens)
{
    enterBootloader();
    // An unanswered request yields an empty reply, and only after the full wait, hence the wait
    // chosen for expected silence.
    EXPECT_TRUE(client->request(kIdentify, {}, PtyClient::kSilenceWait).empty());
}

TEST_F(ApplicationSide, UnknownActionsAndCommandsAnswerStatusOne)
{
    EXPECT_EQ(client->request(kAction, {'1'}), (Bytes{0xBE, 0x01, 0x00, 0x41}));
    // The complement rule holds for unknown commands too: 0x50 comes back as 0xAF.
    EXPECT_EQ(client->request(0x50), (Bytes{0xAF, 0x01, 0x00, 0x50}));
    EXPECT_EQ(client->request(kEndConnection), (Bytes{0xBC, 0x00, 0x00, 0x44}));
}

TEST_F(ApplicationSide, RequestsAreCountedAndLoggedWithTheirPayload)
{
    (void)client->request(kIdentify);
    (void)client->request(kGetParameter, {0x1D});
    EXPECT_EQ(sim->requestCount(DriveMode::Application), 2u);
    EXPECT_EQ(sim->requestCount(DriveMode::Bootloader), 0u);
    const auto log = sim->requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].command, kGetParameter);
    EXPECT_EQ(log[1].payload, Bytes{0x1D});
    sim->clearRequests();
    EXPECT_TRUE(sim->requests().empty());
    // From the tool came 3 bytes for identify and 4 for the parameter request. Back went 7, then
    // 8: four bytes of framing, the number and a three-byte value. Clearing the log leaves these
    // counters alone.
    EXPECT_EQ(sim->wireCounts().fromTool, 7u);
    EXPECT_EQ(sim->wireCounts().toTool, 7u + 8u);
}

TEST_F(ApplicationSide, HangUpRemovesTheDeviceAndStartOpensANewOne)
{
    // Copied now because slavePath() is empty after the hang-up.
    const std::string path = sim->slavePath();
    client.reset(); // the tool had not opened the device, so nothing else holds its number
    sim->hangUp();
    EXPECT_FALSE(sim->isRunning());
    EXPECT_TRUE(sim->slavePath().empty());
    EXPECT_FALSE(PtyClient(path).isOpen());
    // Another program's new terminal must not take the vanished number, or the tool's next try
    // of the old path would reach that program's device.
    sim::PseudoTerminal other;
    ASSERT_TRUE(other.open()) << other.lastError();
    EXPECT_NE(other.slavePath(), path);
    EXPECT_FALSE(PtyClient(path).isOpen());
    ASSERT_TRUE(sim->start());
    PtyClient again(sim->slavePath());
    EXPECT_EQ(again.request(kIdentify).size(), 7u);
}

TEST_F(ApplicationSide, AThrottledLineWithAdapterLatencyStillCarriesWholeFrames)
{
    DriveSimulatorOptions options = fastOptions();
    options.wire = WireOptions{true, std::chrono::milliseconds(1)};
    startWith(options);
    EXPECT_EQ(client->request(kIdentify), (Bytes{0xC0, 0x00, 0x03, 'V', '2', '1', 0x84}));
    EXPECT_EQ(readBlock().size(), 9u);
    enterBootloader();
    client->send({0x0F, 0x00, 0x00, 0x00, 0x00, 0x04});
    // The switch to the bootloader and its framing must also survive bytes that trickle in; the
    // reply is complete with eight bytes of content and two of checksum.
    const auto info = client->bootReply();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->size(), 10u);
}

} // namespace
} // namespace zelvano::test
