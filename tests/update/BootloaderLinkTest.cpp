#include "update/BootloaderLink.h"

#include "BootloaderPeer.h"
#include "CaseName.h"
#include "update/Crc16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

namespace zelvano {
namespace {

using Bytes = std::vector<std::uint8_t>;

class BootloaderLinkTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_port.open("pty", kDriveBaudRate)); }

    // Lets the link learn the area size from the peer, then forgets that exchange.
    void reportWords(std::uint16_t words)
    {
        m_peer.reportedWords = words;
        ASSERT_EQ(m_link.readBootloaderInfo(), LinkResult::Ok);
        ASSERT_EQ(m_link.applicationWords(), words);
        forgetTraffic();
    }

    void forgetTraffic()
    {
        m_port.written.clear();
        m_port.events.clear();
        m_peer.requests.clear();
        m_progress.clear();
    }

    [[nodiscard]] static Bytes header(std::uint8_t command, unsigned address)
    {
        return {command, static_cast<std::uint8_t>(address & 0xFF), static_cast<std::uint8_t>(address >> 8),
                0, 0};
    }

    test::FakeClock m_clock;
    test::FakePort m_port{&m_clock};
    test::BootloaderPeer m_peer{m_port, m_clock};
    std::vector<int> m_progress;
    BootloaderLink m_link{m_port, m_clock, [this](int percent) { m_progress.push_back(percent); }};
};

const Bytes kInfoRequest{0x0F, 0x00, 0x00, 0x00, 0x00, 0x04};

TEST_F(BootloaderLinkTest, InfoIsTheFixedSixBytesWithoutSynchronisingAndSetsTheAreaSize)
{
    m_peer.reportedWords = 7936;
    ASSERT_EQ(m_link.readBootloaderInfo(), LinkResult::Ok);
    EXPECT_EQ(m_port.written, kInfoRequest);
    EXPECT_TRUE(std::find(m_port.events.begin(), m_port.events.end(), "flush") == m_port.events.end());
    EXPECT_EQ(m_link.applicationWords(), 7936);
}

class ImplausibleAreaSize : public BootloaderLinkTest, public ::testing::WithParamInterface<std::uint16_t> {};

TEST_P(ImplausibleAreaSize, IsAFailedAttemptThatKeepsTheOldValue)
{
    reportWords(4096);
    m_peer.reportedWords = GetParam();
    EXPECT_NE(m_link.readBootloaderInfo(), LinkResult::Ok);
    EXPECT_EQ(m_port.written, (Bytes{0x0F, 0x00, 0x00, 0x00, 0x00, 0x04, 0x0D}));
    EXPECT_EQ(m_link.applicationWords(), 4096);
}

INSTANTIATE_TEST_SUITE_P(Reported, ImplausibleAreaSize,
                         ::testing::Values(0, 31, 33, 8160 + 16, 8193, 8224, 0xFFFF));

TEST_F(BootloaderLinkTest, InfoReplyTooShortToHoldTheAreaSizeIsAFailedAttempt)
{
    m_peer.answer = [](const Bytes&) { return test::replyFrame(Bytes{1, 2, 3, 4, 6, 0x20, 0x00}); };
    EXPECT_NE(m_link.readBootloaderInfo(), LinkResult::Ok);
    EXPECT_EQ(m_port.written.back(), 0x0D);
    EXPECT_EQ(m_link.applicationWords(), 0);
}

TEST_F(BootloaderLinkTest, FindBootloaderMakesFiveAttemptsEachEndedByCarriageReturn)
{
    m_peer.echoes = false;
    EXPECT_EQ(m_link.findBootloader(), LinkResult::Timeout);
    Bytes expected;
    for (int attempt = 0; attempt < 5; ++attempt) {
        expected.insert(expected.end(), kInfoRequest.begin(), kInfoRequest.end());
        expected.push_back(0x0D);
    }
    EXPECT_EQ(m_port.written, expected);
}

TEST_F(BootloaderLinkTest, FindBootloaderStopsAtTheFirstGoodAnswer)
{
    int attempts = 0;
    m_peer.answer = [&](const Bytes& request) {
        return ++attempts < 3 ? Bytes{0x0F, 0x11, 0x04} : m_peer.defaultAnswer(request);
    };
    EXPECT_EQ(m_link.findBootloader(), LinkResult::Ok);
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(std::count(m_port.written.begin(), m_port.written.end(), 0x0D), 2);
    EXPECT_EQ(m_link.applicationWords(), 8192);
}

TEST_F(BootloaderLinkTest, EraseGoesTopDownWithFallingEraseBytesAndProgressTo100)
{
    reportWords(8192);
    ASSERT_EQ(m_link.eraseFlash(), LinkResult::Ok);
    ASSERT_EQ(m_peer.requests.size(), 256u);
    for (unsigned k = 0; k < 256; ++k) {
        const unsigned address = 8160 - 32 * k;
        Bytes expected = header(0x03, address);
        expected.push_back(static_cast<std::uint8_t>(address / 2048 + 1));
        ASSERT_EQ(m_peer.requests[k], expected) << "request " << k;
        ASSERT_EQ(m_progress[k], static_cast<int>((k + 1) * 100 / 256));
    }
    EXPECT_EQ(m_progress.back(), 100);
}

TEST_F(BootloaderLinkTest, EraseOfASmallerAreaStartsAtItsTopBlock)
{
    reportWords(2048);
    ASSERT_EQ(m_link.eraseFlash(), LinkResult::Ok);
    ASSERT_EQ(m_peer.requests.size(), 64u);
    EXPECT_EQ(m_peer.requests.front(), (Bytes{0x03, 0xE0, 0x07, 0, 0, 4}));
    EXPECT_EQ(m_peer.requests.back(), (Bytes{0x03, 0x00, 0x00, 0, 0, 4}));
}

TEST_F(BootloaderLinkTest, EraseWithOneTryStopsAtTheFirstFailedRequest)
{
    reportWords(8192);
    m_link.setTries(1);
    m_peer.answer = [&](const Bytes& request) {
        return m_peer.requests.size() == 3 ? Bytes{0x0F, 0x11, 0x22, 0x33, 0x04}
                                           : m_peer.defaultAnswer(request);
    };
    EXPECT_EQ(m_link.eraseFlash(), LinkResult::ChecksumError);
    EXPECT_EQ(m_peer.requests.size(), 3u);
    EXPECT_EQ(m_progress.size(), 2u);
}

TEST_F(BootloaderLinkTest, EraseTopBlockUsesTheTopEraseByte)
{
    reportWords(4096);
    m_link.eraseTopBlock();
    EXPECT_EQ(m_peer.requests, std::vector<Bytes>{(Bytes{0x03, 0xE0, 0x0F, 0, 0, 4})});
}

TEST_F(BootloaderLinkTest, WriteSendsEveryBlockBottomUpWithProgressBelow100)
{
    reportWords(8192);
    FlashImage image;
    std::iota(image.bytes.begin(), image.bytes.end(), std::uint8_t{7});
    const FlashImage before = image;

    ASSERT_EQ(m_link.writeFlash(image), LinkResult::Ok);

    ASSERT_EQ(m_peer.requests.size(), 256u);
    for (unsigned k = 0; k < 256; ++k) {
        Bytes expected = header(0x04, 32 * k);
        expected.push_back(1);
        expected.insert(expected.end(), before.bytes.begin() + 64 * k, before.bytes.begin() + 64 * (k + 1));
        ASSERT_EQ(m_peer.requests[k], expected) << "block " << k;
        ASSERT_EQ(m_progress[k], static_cast<int>(64 * k * 100 / 16384));
    }
    EXPECT_EQ(m_progress.front(), 0);
    EXPECT_EQ(m_progress.back(), 99);
    EXPECT_EQ(image.bytes, before.bytes);
}

TEST_F(BootloaderLinkTest, WithoutAValidAreaSizeNothingIsSentAndNothingTouched)
{
    FlashImage image;
    std::array<std::uint16_t, 4> list{1, 2, 3, 4};
    EXPECT_EQ(m_link.eraseFlash(), LinkResult::Refused);
    EXPECT_EQ(m_link.writeFlash(image), LinkResult::Refused);
    m_link.eraseTopBlock();
    EXPECT_FALSE(m_link.expectedBlockChecksums(image, list));
    EXPECT_EQ(list, (std::array<std::uint16_t, 4>{1, 2, 3, 4}));
    EXPECT_TRUE(m_port.written.empty());
    EXPECT_TRUE(m_progress.empty());
}

TEST_F(BootloaderLinkTest, ChecksumsOfAnErasedAreaIgnoreTheTopBitsOfEachWord)
{
    reportWords(8192);
    FlashImage erased;
    FlashImage masked;
    for (std::size_t byte = 1; byte < FlashImage::kSize; byte += 2) {
        masked.bytes[byte] = 0x3F;
    }
    std::array<std::uint16_t, 256> fromErased{};
    std::array<std::uint16_t, 256> fromMasked{};
    ASSERT_TRUE(m_link.expectedBlockChecksums(erased, fromErased));
    ASSERT_TRUE(m_link.expectedBlockChecksums(masked, fromMasked));
    EXPECT_EQ(fromErased, fromMasked);

    // Running over the whole area: entry 1 covers words 0 to 63, not block 1 alone.
    Crc16 crc;
    for (int word = 0; word < 64; ++word) {
        crc.update(0xFF);
        crc.update(0x3F);
        if (word == 31) {
            EXPECT_EQ(fromErased[0], crc.value());
        }
    }
    EXPECT_EQ(fromErased[1], crc.value());
    EXPECT_NE(fromErased[1], fromErased[0]);
}

TEST_F(BootloaderLinkTest, ChecksumsStopAtTheEntryLimitAndTheAreaEnd)
{
    reportWords(64);
    const FlashImage image;
    std::array<std::uint16_t, 4> list{};
    ASSERT_TRUE(m_link.expectedBlockChecksums(image, list));
    EXPECT_NE(list[1], 0);
    EXPECT_EQ(list[2], 0);
    EXPECT_EQ(list[3], 0);

    reportWords(8192);
    std::array<std::uint16_t, 3> limited{};
    std::array<std::uint16_t, 256> full{};
    ASSERT_TRUE(m_link.expectedBlockChecksums(image, std::span<std::uint16_t>(limited)));
    ASSERT_TRUE(m_link.expectedBlockChecksums(image, full));
    EXPECT_TRUE(std::equal(limited.begin(), limited.end(), full.begin()));
}

TEST_F(BootloaderLinkTest, VerifyDeliversTheDrivesChecksumsFromAReplyWithoutChecksum)
{
    m_peer.verifyChecksums = {0x1234, 0x0F05, 0xABCD};
    std::array<std::uint8_t, 512> buffer{};
    ASSERT_EQ(m_link.verifyFlash(0, 3, buffer), LinkResult::Ok);
    EXPECT_EQ(m_peer.requests, std::vector<Bytes>{(Bytes{0x02, 0, 0, 0, 0, 3, 0})});
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 8), (Bytes{0x34, 0x12, 0x05, 0x0F, 0xCD, 0xAB, 0, 0}));
}

TEST_F(BootloaderLinkTest, DriveChecksumsCoverTheWholeAreaAndLeaveTheRestOfTheList)
{
    reportWords(64);
    m_peer.verifyChecksums = {0x1234, 0xABCD};
    std::array<std::uint16_t, 4> list{9, 9, 9, 9};
    ASSERT_EQ(m_link.driveBlockChecksums(list), LinkResult::Ok);
    EXPECT_EQ(m_peer.requests, std::vector<Bytes>{(Bytes{0x02, 0, 0, 0, 0, 2, 0})});
    EXPECT_EQ(list, (std::array<std::uint16_t, 4>{0x1234, 0xABCD, 9, 9}));

    // A reply short of the area's blocks leaves no stale or partial entries.
    m_peer.verifyChecksums = {0x1234};
    EXPECT_EQ(m_link.driveBlockChecksums(list), LinkResult::Refused);
    EXPECT_EQ(list, (std::array<std::uint16_t, 4>{0, 0, 9, 9}));

    std::array<std::uint16_t, 1> tooShort{};
    EXPECT_EQ(m_link.driveBlockChecksums(tooShort), LinkResult::Refused);
}

TEST_F(BootloaderLinkTest, VerifyReplyLongerThanItsBufferIsRefused)
{
    m_peer.verifyChecksums = {0x1111, 0x2222, 0x3333};
    std::array<std::uint8_t, 4> buffer{};
    EXPECT_EQ(m_link.verifyFlash(0, 2, buffer), LinkResult::Overflow);
}

TEST_F(BootloaderLinkTest, ReadFlashAsksForWordsAndDeliversTheirBytes)
{
    std::iota(m_peer.flash.begin(), m_peer.flash.end(), std::uint8_t{0x40});
    std::array<std::uint8_t, 8> words{};
    ASSERT_EQ(m_link.readFlash(0, 4, words), LinkResult::Ok);
    EXPECT_EQ(m_peer.requests, std::vector<Bytes>{(Bytes{0x01, 0, 0, 0, 0, 4, 0})});
    EXPECT_EQ(Bytes(words.begin(), words.end()), Bytes(m_peer.flash.begin(), m_peer.flash.begin() + 8));
}

TEST_F(BootloaderLinkTest, ReadsThatCannotHoldOrDoNotGetWhatTheyAskForAreRefused)
{
    std::array<std::uint8_t, 6> small{};
    EXPECT_EQ(m_link.readFlash(0, 4, small), LinkResult::Refused);
    EXPECT_EQ(m_link.readEeprom(0, 8, small), LinkResult::Refused);
    EXPECT_TRUE(m_port.written.empty());

    m_peer.answer = [](const Bytes&) { return test::replyFrame(Bytes{0x01, 0x02}); };
    std::array<std::uint8_t, 8> words{};
    EXPECT_EQ(m_link.readFlash(0, 4, words), LinkResult::Refused);
    std::array<std::uint8_t, 3> bytes{};
    EXPECT_EQ(m_link.readEeprom(0xFD, 3, bytes), LinkResult::Refused);
}

TEST_F(BootloaderLinkTest, ReadEepromAsksForBytesFromAnAddress)
{
    m_peer.eeprom[0xFD] = 0x0F;
    m_peer.eeprom[0xFE] = 0x04;
    m_peer.eeprom[0xFF] = 0x99;
    std::array<std::uint8_t, 3> bytes{};
    ASSERT_EQ(m_link.readEeprom(0xFD, 3, bytes), LinkResult::Ok);
    EXPECT_EQ(m_peer.requests, std::vector<Bytes>{(Bytes{0x05, 0xFD, 0, 0, 0, 3, 0})});
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 3>{0x0F, 0x04, 0x99}));
}

TEST_F(BootloaderLinkTest, WriteEepromSendsSixteenChunksFromCopies)
{
    EepromImage image;
    std::iota(image.bytes.begin(), image.bytes.end(), std::uint8_t{0});
    const EepromImage before = image;
    // A reply of 16 bytes lands in the scratch copy, never in the image.
    m_peer.answer = [](const Bytes&) { return test::replyFrame(Bytes(16, 0xAA)); };

    ASSERT_EQ(m_link.writeEeprom(image), LinkResult::Ok);

    ASSERT_EQ(m_peer.requests.size(), 16u);
    for (unsigned chunk = 0; chunk < 16; ++chunk) {
        Bytes expected = header(0x06, 16 * chunk);
        expected.insert(expected.end(), {16, 0});
        expected.insert(expected.end(), before.bytes.begin() + 16 * chunk,
                        before.bytes.begin() + 16 * (chunk + 1));
        ASSERT_EQ(m_peer.requests[chunk], expected) << "chunk " << chunk;
    }
    EXPECT_EQ(m_progress, (std::vector<int>{0, 6, 12, 18, 25, 31, 37, 43, 50, 56, 62, 68, 75, 81, 87, 93}));
    EXPECT_EQ(image.bytes, before.bytes);
}

TEST_F(BootloaderLinkTest, WriteEepromWithOneTryStopsAtTheFirstFailedChunk)
{
    m_link.setTries(1);
    m_peer.answer = [&](const Bytes& request) {
        return m_peer.requests.size() == 2 ? Bytes{} : m_peer.defaultAnswer(request);
    };
    EXPECT_EQ(m_link.writeEeprom(EepromImage{}), LinkResult::Timeout);
    EXPECT_EQ(m_peer.requests.size(), 2u);
    EXPECT_EQ(m_progress, std::vector<int>{0});
}

TEST_F(BootloaderLinkTest, EnterBootloaderHoldsABreakForOneSecond)
{
    m_link.enterBootloader();
    EXPECT_EQ(m_port.events, (std::vector<std::string>{"open pty 19200", "break on", "break off"}));
    EXPECT_EQ(m_clock.sleptMs(), 1000);
}

struct StartCase {
    const char* name;
    bool leavesOnRun;
    std::int64_t echoDelayMs;
    std::size_t runCommands;
};

class StartApplication : public BootloaderLinkTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartApplication, RepeatsTheRunCommandWhileTheBootloaderStillEchoes)
{
    m_peer.leavesOnRun = GetParam().leavesOnRun;
    m_peer.echoDelayMs = GetParam().echoDelayMs;
    m_link.startApplication();
    const auto runs = std::count(m_peer.requests.begin(), m_peer.requests.end(), Bytes{0x08});
    EXPECT_EQ(static_cast<std::size_t>(runs), GetParam().runCommands);
    EXPECT_EQ(m_peer.requests.size(), GetParam().runCommands);
}

INSTANTIATE_TEST_SUITE_P(Peers, StartApplication,
                         ::testing::Values(StartCase{"ApplicationStarts", true, 0, 1},
                                           StartCase{"BootloaderStays", false, 0, 6},
                                           // The echo of a busy adapter still counts.
                                           StartCase{"BootloaderStaysWithSlowEcho", false, 40, 6}),
                         test::CaseName());

// A started application does not echo: the check waits one byte time and the adapter's latency
// for the echo, then leaves the pause the drive's frame reader needs to whoever opens it next, or
// waits it out itself when there is no one to hand it to.
TEST(BootloaderRunCheck, WaitsAByteAndTheLatencyAndWaitsThePauseOnlyWhenNoOneTakesIt)
{
    struct Case {
        const char* name;
        bool handOver;
        bool taken;
        std::int64_t pauseMs;
    };
    const Case cases[] = {
        {"no hand-over", false, false, 150}, {"taken", true, true, 0}, {"refused", true, false, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeClock clock;
        test::FakePort port{&clock};
        test::BootloaderPeer peer{port, clock};
        BootloaderLink link{port, clock};
        ASSERT_TRUE(port.open("pty", kDriveBaudRate));
        std::vector<std::chrono::milliseconds> handed;
        if (c.handOver) {
            link.setPauseHandOver([&](std::chrono::milliseconds pause) {
                handed.push_back(pause);
                return c.taken;
            });
        }
        const std::int64_t start = clock.milliseconds();
        link.startApplication();
        EXPECT_EQ(clock.milliseconds() - start, 100 + 17 + c.pauseMs);
        EXPECT_EQ(handed, c.handOver ? std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(150)}
                                     : std::vector<std::chrono::milliseconds>{});
    }
}

TEST_F(BootloaderLinkTest, StartApplicationGivesUpAFailingPurgeAfterTenTries)
{
    m_port.purgeSucceeds = false;
    m_peer.leavesOnRun = false;
    m_link.startApplication();
    const auto runs = std::count(m_peer.requests.begin(), m_peer.requests.end(), Bytes{0x08});
    EXPECT_EQ(runs, 6);
    EXPECT_EQ(std::count(m_port.events.begin(), m_port.events.end(), "purge"), 10 * runs);
}

} // namespace
} // namespace zelvano
