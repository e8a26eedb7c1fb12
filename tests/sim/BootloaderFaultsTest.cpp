/*
 * Checks the faults that can be switched on in the simulated bootloader: silence, damaged
 * checksums, a wrong verify result, faults aimed at a numbered request and a line cut during a
 * reply. The fixture brings the drive into its bootloader first, so each test starts with a
 * working connection, sets a fault on sim and watches what client receives.
 */
#include "sim/SimulatorFixture.h"

namespace zelvano::test {
namespace {

const Bytes kInfoRequest{0x0F, 0x00, 0x00, 0x00, 0x00, 0x04};

// The checksum is the last two bytes, low byte first, and covers all bytes before them. A reply
// too short to hold one counts as wrong.
bool checksumRight(const Bytes& reply)
{
    if (reply.size() < 2) {
        return false;
    }
    const Bytes content(reply.begin(), reply.end() - 2);
    return (reply[reply.size() - 2] | (reply[reply.size() - 1] << 8)) == crcOf(content);
}

class BootloaderFaults : public SimulatorTest {
protected:
    void SetUp() override
    {
        SimulatorTest::SetUp();
        enterBootloader();
    }
    // Gives nullopt when no reply arrives within the wait; tests that expect silence pass the wait
    // meant for it.
    std::optional<Bytes> info(std::chrono::milliseconds wait = PtyClient::kReplyWait)
    {
        client->send(kInfoRequest);
        return client->bootReply(wait);
    }
};

TEST_F(BootloaderFaults, SilentBootloaderNeitherEchoesNorAnswers)
{
    sim->setBootloaderSilent(true);
    client->send({0x0F});
    EXPECT_TRUE(client->receiveAll().empty());
    EXPECT_FALSE(info(PtyClient::kSilenceWait));
    sim->setBootloaderSilent(false);
    EXPECT_TRUE(info());
}

TEST_F(BootloaderFaults, CrcErrorsDamageEveryCheckedReply)
{
    sim->setBootloaderCrcErrors(true);
    const auto reply = info();
    ASSERT_TRUE(reply);
    EXPECT_FALSE(checksumRight(*reply));
}

TEST_F(BootloaderFaults, VerifyMismatchPutsTheLastChecksumOneOff)
{
    // Asks for three blocks from address 0. The answer is one 16-bit checksum per block, six bytes
    // in all, with no further checksum behind them.
    const Bytes verify{0x02, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00};
    const auto good = client->bootRequest(verify);
    sim->setVerifyMismatch(true);
    const auto bad = client->bootRequest(verify);
    ASSERT_TRUE(good && bad);
    ASSERT_EQ(good->size(), 6u);
    ASSERT_EQ(bad->size(), 6u);
    EXPECT_TRUE(std::equal(good->begin(), good->begin() + 4, bad->begin()));
    // Only the third checksum differs, by one; the mask lets 0xFFFF wrap to 0.
    EXPECT_EQ((*bad)[4] | ((*bad)[5] << 8), (((*good)[4] | ((*good)[5] << 8)) + 1) & 0xFFFF);
}

TEST_F(BootloaderFaults, FaultsAimedAtBootloaderRequestsCountOnlyThose)
{
    // Request numbers count from the start of the simulator, so the target is taken relative to
    // what SetUp already used.
    const std::uint64_t next = sim->requestCount(DriveMode::Bootloader) + 1;
    sim->corruptReplyToRequest(DriveMode::Bootloader, next);
    sim->silenceFromRequest(DriveMode::Bootloader, next + 1);
    const auto corrupted = info();
    ASSERT_TRUE(corrupted);
    EXPECT_FALSE(checksumRight(*corrupted));
    EXPECT_FALSE(info(PtyClient::kSilenceWait));
    client->send({0x0F});
    EXPECT_TRUE(client->receiveAll().empty());
    // The single application request stems from SetUp; the bootloader requests above must not
    // raise this count.
    EXPECT_EQ(sim->requestCount(DriveMode::Application), 1u);
}

TEST_F(BootloaderFaults, CutLineInTheMiddleOfAReply)
{
    sim->cutLineAfterBytes(4);
    client->send(kInfoRequest);
    EXPECT_EQ(client->receiveAll().size(), 4u);
    EXPECT_FALSE(sim->isRunning());
}

} // namespace
} // namespace zelvano::test
