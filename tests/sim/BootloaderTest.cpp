/*
 * Tests the simulated bootloader as a tool would use it: sync, info, erase, write, read, verify,
 * EEPROM access and the return to the application. Requests are built as plain content by
 * addressed() and counted(), and client adds the framing; replies pass through checked(), except
 * verify replies, which carry only block checksums. Flash is counted in 14-bit words stored as two
 * bytes, low byte first, with 32 words to a block. The fixture enters the bootloader before each
 * of its tests, while the BootloaderStart tests create their own simulator.
 */
#include "sim/SimulatorFixture.h"

#include "update/Crc16.h"

namespace zelvano::test {
namespace {

constexpr std::uint8_t kStx = 0x0F;

// Lays out command, address low byte, address high byte, two zero bytes and then the arguments.
// Address 7936 (0x1F00) becomes 00 1F 00 00.
Bytes addressed(std::uint8_t command, std::uint16_t address, const Bytes& arguments)
{
    Bytes request{command, static_cast<std::uint8_t>(address & 0xFF), static_cast<std::uint8_t>(address >> 8),
                  0, 0};
    request.insert(request.end(), arguments.begin(), arguments.end());
    return request;
}

// Puts a 16-bit count, low byte first, before the data. Its unit depends on the command: words for
// 0x01, blocks of 32 words for 0x02, bytes for the EEPROM commands 0x05 and 0x06.
Bytes counted(std::uint8_t command, std::uint16_t address, std::uint16_t count, const Bytes& data = {})
{
    Bytes arguments{static_cast<std::uint8_t>(count & 0xFF), static_cast<std::uint8_t>(count >> 8)};
    arguments.insert(arguments.end(), data.begin(), data.end());
    return addressed(command, address, arguments);
}

// Strips and checks the checksum of a reply; empty if it is wrong.
Bytes checked(const std::optional<Bytes>& reply)
{
    // No reply, a refusal and a wrong checksum all end as an empty result here. Tests that must
    // tell a refusal from silence look at the optional itself.
    if (!reply || reply->size() < 2) {
        return {};
    }
    const Bytes content(reply->begin(), reply->end() - 2);
    const auto crc =
        static_cast<std::uint16_t>((*reply)[reply->size() - 2] | ((*reply)[reply->size() - 1] << 8));
    return crc == crcOf(content) ? content : Bytes{};
}

// The running block checksums of words as the tool computes them from its image.
std::vector<std::uint16_t> expectedSums(const FlashImage& image, std::uint32_t blocks)
{
    std::vector<std::uint16_t> sums;
    Crc16 crc;
    // The CRC is not reset between blocks, so each sum covers everything from word 0 to the end of
    // its block, and a difference in one block carries on into the later sums.
    for (std::uint32_t word = 0; word < blocks * 32; ++word) {
        crc.update(image.bytes[2 * word]);
        // A word has 14 bits, so the top two bits of its high byte do not exist in flash and must
        // not enter the sum.
        crc.update(static_cast<std::uint8_t>(image.bytes[2 * word + 1] & 0x3F));
        if (word % 32 == 31) {
            sums.push_back(crc.value());
        }
    }
    return sums;
}

// Joins byte pairs, low byte first. An odd last byte is dropped, and the i + 1 form keeps an empty
// reply from underflowing.
std::vector<std::uint16_t> asWords(const Bytes& bytes)
{
    std::vector<std::uint16_t> words;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        words.push_back(static_cast<std::uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    return words;
}

class Bootloader : public SimulatorTest {
protected:
    void SetUp() override
    {
        SimulatorTest::SetUp();
        enterBootloader();
    }
    // The data follows a single byte 1; callers pass 64 bytes, which is one block of 32 words. A
    // successful write returns some content, so an empty result means that it failed.
    Bytes writeBlock(std::uint16_t address, const Bytes& data)
    {
        Bytes arguments{1};
        arguments.insert(arguments.end(), data.begin(), data.end());
        return checked(client->bootRequest(addressed(0x04, address, arguments)));
    }
};

TEST_F(Bootloader, EchoesEveryLoneStxAndIgnoresCarriageReturns)
{
    // Four bytes go out but three echoes come back, because the 0x0D is swallowed.
    client->send({kStx, 0x0D, kStx, kStx});
    EXPECT_EQ(client->receive(3), (Bytes{kStx, kStx, kStx}));
}

TEST_F(Bootloader, InfoReportsTheApplicationWordsWithARightChecksum)
{
    client->send({0x0F, 0x00, 0x00, 0x00, 0x00, 0x04});
    const Bytes content = checked(client->bootReply());
    ASSERT_GE(content.size(), 8u);
    // The size of the application area stands in bytes 6 and 7, low byte first, and follows later
    // changes to the simulator.
    EXPECT_EQ(content[6] | (content[7] << 8), 7936);
    sim->setApplicationWords(8192);
    client->send({0x0F, 0x00, 0x00, 0x00, 0x00, 0x04});
    const Bytes changed = checked(client->bootReply());
    ASSERT_GE(changed.size(), 8u);
    EXPECT_EQ(changed[6] | (changed[7] << 8), 8192);
}

TEST_F(Bootloader, EraseWriteReadAndVerifyBehaveLikeFlash)
{
    ASSERT_FALSE(checked(client->bootRequest(addressed(0x03, 32, {4}))).empty());
    const Bytes erased = checked(client->bootRequest(counted(0x01, 32, 2)));
    // An erased word reads 0x3FFF, all 14 bits set, which is FF 3F on the wire.
    EXPECT_EQ(erased, (Bytes{0xFF, 0x3F, 0xFF, 0x3F}));

    Bytes data(64);
    for (std::size_t i = 0; i < data.size(); ++i) {
        // Odd bytes get their top two bits set to show that flash drops them: byte 1 is sent as
        // 0xC1 and reads back as 0x01. The even bytes run through 0x05, 0x0D and 0x0F, so control
        // values occur inside the data as well.
        data[i] = static_cast<std::uint8_t>(i % 2 ? (0xC0 | (i & 0x3F)) : 0x05 + i);
    }
    ASSERT_FALSE(writeBlock(32, data).empty());
    Bytes stored = data;
    for (std::size_t i = 1; i < stored.size(); i += 2) {
        stored[i] &= 0x3F;
    }
    EXPECT_EQ(checked(client->bootRequest(counted(0x01, 32, 32))), stored);

    FlashImage expected = sim->flash();
    // Two blocks from address 0 cover words 0 to 63 and so include the block just written at word
    // 32.
    const auto verify = client->bootRequest(counted(0x02, 0, 2));
    ASSERT_TRUE(verify);
    EXPECT_EQ(asWords(*verify), expectedSums(expected, 2));
}

TEST_F(Bootloader, AWriteWithoutEraseOnlyClearsBitsAndShowsInTheVerify)
{
    const FlashImage before = sim->flash();
    FlashImage wanted = before;
    const Bytes data(64, 0xA5);
    // Word 32 starts at byte 64, since each word takes two bytes.
    std::copy(data.begin(), data.end(), wanted.bytes.begin() + 64);
    ASSERT_FALSE(writeBlock(32, data).empty());
    const FlashImage actual = sim->flash();
    for (std::size_t i = 64; i < 128; i += 2) {
        // Programming can only turn ones into zeros, so the result is the AND of old and new: 0xFF
        // becomes 0xA5, but 0x00 stays 0x00.
        ASSERT_EQ(actual.bytes[i], before.bytes[i] & 0xA5) << i;
        ASSERT_EQ(actual.bytes[i + 1], before.bytes[i + 1] & 0xA5 & 0x3F) << i;
    }
    const auto verify = client->bootRequest(counted(0x02, 0, 2));
    ASSERT_TRUE(verify);
    // The tool sees the missing erase only here: the write itself was accepted, but the sums
    // belong to what is really stored.
    EXPECT_NE(asWords(*verify), expectedSums(wanted, 2));
    EXPECT_EQ(asWords(*verify), expectedSums(actual, 2));
}

TEST_F(Bootloader, RequestsIntoTheBootloaderAreaAreRefusedAndChangeNothing)
{
    const FlashImage before = sim->flash();
    // The bootloader begins at word 7936. The erase and the write start there; the read covers
    // 7934 to 7937 and the verify 7904 to 7967, so these two start below the limit and cross it.
    const std::array<Bytes, 4> intrusions{addressed(0x03, 7936, {4}), counted(0x01, 7934, 4),
                                          counted(0x02, 7904, 2), addressed(0x04, 7936, Bytes(65, 0))};
    for (const Bytes& request : intrusions) {
        const auto reply = client->bootRequest(request);
        ASSERT_TRUE(reply) << int{request[0]};
        // A refusal is a reply without content, which differs from no reply at all.
        EXPECT_TRUE(reply->empty()) << int{request[0]};
    }
    EXPECT_EQ(sim->flash().bytes, before.bytes);
}

TEST_F(Bootloader, EepromReadAndWriteStayInsideTheEeprom)
{
    EXPECT_EQ(checked(client->bootRequest(counted(0x05, 0xF7, 1))), Bytes{0xED});
    // Control bytes go escaped, 0x0D plain: all of them are data inside a frame.
    const Bytes data{0x04, 0x05, 0x0F, 0x0D};
    ASSERT_FALSE(checked(client->bootRequest(counted(0x06, 0x10, 4, data))).empty());
    EXPECT_EQ(checked(client->bootRequest(counted(0x05, 0x10, 4))), data);
    // 0xF0 plus 17 bytes would end at 0x100, one past the last EEPROM byte.
    EXPECT_TRUE(client->bootRequest(counted(0x05, 0xF0, 17))->empty());
    EXPECT_TRUE(client->bootRequest(counted(0x06, 0xFF, 2, {1, 2}))->empty());
    // The write that started at the last byte was refused as a whole, so even the byte that would
    // have fitted is unchanged.
    EXPECT_EQ(sim->eeprom().bytes[0xFF], 0x9E);
}

TEST_F(Bootloader, ARequestWithAWrongChecksumIsNotAnswered)
{
    // Written out by hand because the checksum, 12 34, must be wrong. The first 0x05 escapes the
    // second, which is the command.
    client->send({0x0F, 0x05, 0x05, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x12, 0x34, 0x04});
    EXPECT_FALSE(client->bootReply(PtyClient::kSilenceWait));
    const auto log = sim->requests();
    ASSERT_FALSE(log.empty());
    EXPECT_FALSE(log.back().intact);
}

TEST_F(Bootloader, RunApplicationReturnsOnlyWhenAnApplicationIsThere)
{
    // Erasing from word 0 takes away the application's first word.
    ASSERT_FALSE(checked(client->bootRequest(addressed(0x03, 0, {1}))).empty());
    // Command 0x08 is not answered in either case, so the mode is what tells whether the drive
    // left the bootloader.
    EXPECT_FALSE(client->bootRequest({0x08}, PtyClient::kSilenceWait));
    EXPECT_EQ(sim->mode(), DriveMode::Bootloader);
    ASSERT_TRUE(client->syncBootloader());
    (void)client->receiveAll(std::chrono::milliseconds(20));
    // Zeros are enough to make word 0 differ from the erased 0x3FFF, and the drive then counts an
    // application as present.
    ASSERT_FALSE(writeBlock(0, Bytes(64, 0x00)).empty());
    EXPECT_FALSE(client->bootRequest({0x08}, PtyClient::kSilenceWait));
    EXPECT_EQ(sim->mode(), DriveMode::Application);
    (void)client->receiveAll(std::chrono::milliseconds(20));
    EXPECT_EQ(client->request(kIdentify).size(), 7u);
}

TEST(BootloaderStart, ADriveLeftInItsBootloaderWithABlankEepromAnswersOnlyThere)
{
    DriveSimulatorOptions options;
    options.startInBootloader = true;
    options.blankEeprom = true;
    DriveSimulator sim(options);
    ASSERT_TRUE(sim.start());
    PtyClient client(sim.slavePath());
    EXPECT_TRUE(client.request(kIdentify, {}, PtyClient::kSilenceWait).empty());
    ASSERT_TRUE(client.syncBootloader());
    EXPECT_EQ(checked(client.bootRequest(counted(0x05, 0xF6, 2))), (Bytes{0xFF, 0xFF}));
    // Neither the identify bytes nor the sync count as bootloader requests; the EEPROM read is the
    // only one.
    EXPECT_EQ(sim.requestCount(DriveMode::Bootloader), 1u);
}

TEST(BootloaderStart, TheInitialFlashHoldsTheJumpAndAFixedBootloader)
{
    DriveSimulator sim;
    const FlashImage flash = sim.flash();
    // Joins the two bytes of word n; callers mask with 0x3FFF where just the 14 stored bits
    // matter.
    const auto word = [&flash](std::size_t n) { return flash.bytes[2 * n] | (flash.bytes[2 * n + 1] << 8); };
    EXPECT_NE(word(0) & 0x3FFF, 0x3FFF);
    EXPECT_EQ(word(7936 - 5), 0x018A);
    for (std::size_t n = 7936; n < 8192; ++n) {
        ASSERT_NE(word(n) & 0x3FFF, 0x3FFF) << n;
    }
}

} // namespace
} // namespace zelvano::test
