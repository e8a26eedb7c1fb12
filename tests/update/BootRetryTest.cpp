#include "update/BootloaderLink.h"

#include "BootloaderPeer.h"
#include "CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace zelvano {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kWriteFlash = 0x04;
constexpr std::uint8_t kEraseFlash = 0x03;

// One request of each kind the update sends through the link; each returns its result.
struct RequestKind {
    const char* name;
    std::uint8_t command;
    LinkResult (*send)(BootloaderLink& link);
};

LinkResult readFlashWords(BootloaderLink& link)
{
    std::array<std::uint8_t, 8> words{};
    return link.readFlash(0, 4, words);
}

LinkResult readEepromCells(BootloaderLink& link)
{
    std::array<std::uint8_t, 3> cells{};
    return link.readEeprom(0xFD, 3, cells);
}

LinkResult eraseArea(BootloaderLink& link)
{
    return link.eraseFlash();
}

LinkResult writeBlock(BootloaderLink& link)
{
    std::array<std::uint8_t, kBlockBytes> scratch{};
    return link.writeFlashBlock(4096, 1, scratch);
}

LinkResult verifyArea(BootloaderLink& link)
{
    std::array<std::uint16_t, 256> list{};
    return link.driveBlockChecksums(list);
}

LinkResult writeEepromChunk(BootloaderLink& link)
{
    std::array<std::uint8_t, 16> scratch{};
    return link.writeEepromChunk(0x40, scratch);
}

LinkResult readInfo(BootloaderLink& link)
{
    return link.readBootloaderInfo();
}

const RequestKind kKinds[] = {
    {"Info", 0x00, readInfo},
    {"ReadEeprom", 0x05, readEepromCells},
    {"ReadFlash", 0x01, readFlashWords},
    {"Erase", kEraseFlash, eraseArea},
    {"Write", kWriteFlash, writeBlock},
    {"Verify", 0x02, verifyArea},
    {"WriteEeprom", 0x06, writeEepromChunk},
};

// How the reply to the first request of a kind is spoilt. A byte gained before the end is met by
// the verify alone: every other reply fills its buffer exactly, so there it overflows.
enum class Damage { Lost, Garbled, ByteGained, TooLong };
struct DamageCase {
    const char* name;
    Damage damage;
    LinkResult firstTry;
};

const DamageCase kDamages[] = {
    {"Lost", Damage::Lost, LinkResult::Timeout},
    // Three bytes that fail a checksum, or fall short of the verify's two bytes per block.
    {"Garbled", Damage::Garbled, LinkResult::ChecksumError},
    {"TooLong", Damage::TooLong, LinkResult::Overflow},
};

Bytes spoilt(Damage damage, const Bytes& good)
{
    switch (damage) {
    case Damage::Lost:
        return {};
    case Damage::Garbled:
        return test::replyFrame(Bytes{0x11, 0x22, 0x33}, false);
    case Damage::ByteGained: {
        Bytes gained = good;
        gained.insert(gained.end() - 1, 0x55);
        return gained;
    }
    case Damage::TooLong:
        return test::replyFrame(Bytes(600, 0x11));
    }
    return good;
}

class BootRetryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_port.open("pty", kDriveBaudRate));
        m_peer.verifyChecksums.assign(256, 0x1234);
        ASSERT_EQ(m_link.readBootloaderInfo(), LinkResult::Ok);
        m_link.setRetrySink([this](const BootRetry& retry) { m_retries.push_back(retry); });
        m_peer.requests.clear();
    }

    // The first reply to a request of this command is spoilt, every other one is good; when
    // goneAfter, the drive neither echoes nor answers once it has received that request.
    void spoilFirst(std::uint8_t command, Damage damage, bool goneAfter = false)
    {
        m_peer.answer = [this, command, damage, goneAfter, spoiltOne = false](const Bytes& request) mutable {
            const Bytes good = m_peer.defaultAnswer(request);
            if (request.front() != command || spoiltOne) {
                return good;
            }
            spoiltOne = true;
            m_peer.echoes = !goneAfter;
            return goneAfter ? Bytes{} : spoilt(damage, good);
        };
    }

    [[nodiscard]] std::size_t sent(std::uint8_t command) const
    {
        std::size_t count = 0;
        for (const Bytes& request : m_peer.requests) {
            count += request.front() == command ? 1 : 0;
        }
        return count;
    }

    test::FakeClock m_clock;
    test::FakePort m_port{&m_clock};
    test::BootloaderPeer m_peer{m_port, m_clock};
    BootloaderLink m_link{m_port, m_clock};
    std::vector<BootRetry> m_retries;
};

class EveryRequestKind : public BootRetryTest,
                         public ::testing::WithParamInterface<std::tuple<RequestKind, DamageCase>> {};

TEST_P(EveryRequestKind, SurvivesOneSpoiltReplyByAskingOnceMore)
{
    const auto& [kind, damage] = GetParam();
    spoilFirst(kind.command, damage.damage);
    if (kind.command == 0x00 && damage.damage == Damage::Lost) {
        // Nothing shows that a drive heard an info request that got no reply; the search for
        // the bootloader asks again itself.
        EXPECT_EQ(kind.send(m_link), LinkResult::Timeout);
        EXPECT_TRUE(m_retries.empty());
        return;
    }
    ASSERT_EQ(kind.send(m_link), LinkResult::Ok);
    ASSERT_EQ(m_retries.size(), 1u);
    EXPECT_EQ(m_link.retries(), 1);
    EXPECT_EQ(static_cast<std::uint8_t>(m_retries[0].command), kind.command);
    EXPECT_EQ(m_retries[0].attempt, 2);
    EXPECT_EQ(m_retries[0].tries, kDefaultBootTries);
    const bool shortVerify = kind.command == 0x02 && damage.damage == Damage::Garbled;
    EXPECT_EQ(m_retries[0].failure, shortVerify ? LinkResult::Refused : damage.firstTry);
}

TEST_P(EveryRequestKind, WithOneTryFailsAsBefore)
{
    const auto& [kind, damage] = GetParam();
    m_link.setTries(1);
    spoilFirst(kind.command, damage.damage);
    EXPECT_NE(kind.send(m_link), LinkResult::Ok);
    EXPECT_TRUE(m_retries.empty());
    EXPECT_EQ(m_link.retries(), 0);
}

INSTANTIATE_TEST_SUITE_P(Retries, EveryRequestKind,
                         ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::ValuesIn(kDamages)),
                         [](const auto& row) {
                             return std::string(std::get<0>(row.param).name) + std::get<1>(row.param).name;
                         });

TEST_F(BootRetryTest, AFailedWriteIsTriedAgainAsAnEraseOfItsBlockWithItsOwnEraseByteThenTheWrite)
{
    spoilFirst(kWriteFlash, Damage::Garbled);
    ASSERT_EQ(writeBlock(m_link), LinkResult::Ok);
    ASSERT_EQ(m_peer.requests.size(), 3u);
    EXPECT_EQ(m_peer.requests[1], (Bytes{kEraseFlash, 0x00, 0x10, 0, 0, 3}));
    EXPECT_EQ(m_peer.requests[2], m_peer.requests[0]);
    EXPECT_EQ(m_peer.requests[0][0], kWriteFlash);
}

// The erase before a write's retry is a request of its own: a lost erase reply is asked again
// without using up the write's tries.
TEST_F(BootRetryTest, TheEraseBeforeARetriedWriteHasTriesOfItsOwn)
{
    m_link.setTries(2);
    m_peer.answer = [this, spoilt = std::vector<std::uint8_t>{}](const Bytes& request) mutable {
        const Bytes good = m_peer.defaultAnswer(request);
        if (std::find(spoilt.begin(), spoilt.end(), request.front()) != spoilt.end()) {
            return good;
        }
        spoilt.push_back(request.front());
        return Bytes{};
    };
    ASSERT_EQ(writeBlock(m_link), LinkResult::Ok);
    ASSERT_EQ(m_peer.requests.size(), 4u);
    EXPECT_EQ(m_peer.requests[1], m_peer.requests[2]);
    EXPECT_EQ(m_peer.requests[1].front(), kEraseFlash);
    EXPECT_EQ(m_peer.requests[3], m_peer.requests[0]);
    ASSERT_EQ(m_retries.size(), 2u);
    EXPECT_EQ(static_cast<std::uint8_t>(m_retries[0].command), kWriteFlash);
    EXPECT_EQ(static_cast<std::uint8_t>(m_retries[1].command), kEraseFlash);
    EXPECT_EQ(m_retries[1].address, 4096);
}

TEST_F(BootRetryTest, EraseBytesOfRetriedWritesFollowTheErasePass)
{
    // The whole erase pass gives word 0 the byte 1 and the top block 4 over 8192 words.
    for (const auto& [address, eraseByte] :
         {std::pair{0, 1}, std::pair{2047, 1}, std::pair{2048, 2}, std::pair{6144, 4}, std::pair{8160, 4}}) {
        m_peer.requests.clear();
        spoilFirst(kWriteFlash, Damage::Lost);
        std::array<std::uint8_t, kBlockBytes> scratch{};
        ASSERT_EQ(m_link.writeFlashBlock(static_cast<std::uint16_t>(address), 1, scratch), LinkResult::Ok);
        ASSERT_EQ(m_peer.requests.size(), 3u);
        EXPECT_EQ(m_peer.requests[1].back(), eraseByte) << "word " << address;
    }
}

TEST_F(BootRetryTest, ARequestIsTriedFiveTimesInAllByDefaultAndEndsWithTheLastFailure)
{
    m_peer.answer = [](const Bytes&) { return Bytes{0x0F, 0x11, 0x22, 0x33, 0x04}; };
    EXPECT_EQ(readEepromCells(m_link), LinkResult::ChecksumError);
    EXPECT_EQ(m_peer.requests.size(), 5u);
    ASSERT_EQ(m_retries.size(), 4u);
    EXPECT_EQ(m_retries[3].attempt, 5);
    EXPECT_EQ(m_retries[3].tries, 5);

    m_link.setTries(3);
    m_peer.requests.clear();
    EXPECT_EQ(readEepromCells(m_link), LinkResult::ChecksumError);
    EXPECT_EQ(m_peer.requests.size(), 3u);
}

// A byte gained on the way shifts every later entry, as a flash that differs from there on would;
// the length tells the two apart.
TEST_F(BootRetryTest, AVerifyReplyLongerThanAskedForIsAskedAgain)
{
    m_peer.reportedWords = 7936;
    m_peer.verifyChecksums.assign(248, 0x1234);
    ASSERT_EQ(m_link.readBootloaderInfo(), LinkResult::Ok);
    m_peer.requests.clear();
    spoilFirst(0x02, Damage::ByteGained);
    std::array<std::uint16_t, 256> list{};
    ASSERT_EQ(m_link.driveBlockChecksums(list), LinkResult::Ok);
    EXPECT_EQ(list[247], 0x1234);
    ASSERT_EQ(m_retries.size(), 1u);
    EXPECT_EQ(m_retries[0].failure, LinkResult::Refused);
}

TEST_F(BootRetryTest, AVerifyThatAnswersOtherChecksumsIsDeliveredAndNotAskedAgain)
{
    m_peer.verifyChecksums.assign(256, 0xBAD0);
    std::array<std::uint16_t, 256> list{};
    ASSERT_EQ(m_link.driveBlockChecksums(list), LinkResult::Ok);
    EXPECT_EQ(list[255], 0xBAD0);
    EXPECT_EQ(m_peer.requests.size(), 1u);
    EXPECT_TRUE(m_retries.empty());
}

// The whole verify against an image: a reply that differs is asked for again; the flash is verified
// only by a reply that matches whole, and differs for certain once two replies agree on the
// differing entries or the tries are spent.
TEST_F(BootRetryTest, AVerifyOfTheImageIsVerifiedByOneWholeMatchAndFailsOnTwoAgreeingReplies)
{
    FlashImage image;
    std::array<std::uint16_t, 256> correct{};
    ASSERT_TRUE(m_link.expectedBlockChecksums(image, correct));
    const std::size_t blocks = m_link.applicationWords() / kBlockWords;
    const std::vector<std::uint16_t> good(correct.begin(), correct.begin() + blocks);
    const auto spoilt = [&good](std::size_t from, std::size_t to) {
        std::vector<std::uint16_t> entries = good;
        for (std::size_t k = from; k < to; ++k) {
            entries[k] ^= 0x0100;
        }
        return entries;
    };
    // Differing entries followed by matching ones, as two cancelling wrong words give them.
    const std::vector<std::uint16_t> cancelling = spoilt(blocks / 2, blocks / 2 + 1);
    struct Case {
        const char* name;
        // The replies in turn; good ones after them.
        std::vector<std::vector<std::uint16_t>> replies;
        int tries;
        bool verified;
        std::size_t verifies;
    };
    const std::vector<Case> cases = {
        {"one entry spoilt on the line", {spoilt(0, 1)}, 5, true, 2},
        {"the last entry spoilt on the line", {spoilt(blocks - 1, blocks)}, 5, true, 2},
        {"a flash that differs from a block on",
         {spoilt(blocks / 2, blocks), spoilt(blocks / 2, blocks)},
         5,
         false,
         2},
        {"two cancelling wrong words", {cancelling, cancelling}, 5, false, 2},
        {"two cancelling wrong words, the second reply spoilt",
         {cancelling, spoilt(0, 1 + blocks / 2), cancelling},
         5,
         false,
         3},
        {"one entry spoilt, with one try", {spoilt(0, 1)}, 1, false, 1},
        {"two replies spoilt in different entries, with two tries",
         {spoilt(0, 1), spoilt(3, 4)},
         2,
         false,
         2},
        {"two replies spoilt in different entries, with three tries",
         {spoilt(0, 1), spoilt(3, 4)},
         3,
         true,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_link.setTries(c.tries);
        m_peer.answer = [this, replies = c.replies, good, answered = 0U](const Bytes& request) mutable {
            m_peer.verifyChecksums = answered < replies.size() ? replies[answered] : good;
            answered += request.front() == 0x02 ? 1 : 0;
            return m_peer.defaultAnswer(request);
        };
        m_peer.requests.clear();
        m_retries.clear();
        EXPECT_EQ(m_link.verifyImage(image), c.verified);
        const auto verifies =
            static_cast<std::size_t>(std::count_if(m_peer.requests.begin(), m_peer.requests.end(),
                                                   [](const Bytes& r) { return r.front() == 0x02; }));
        EXPECT_EQ(verifies, c.verifies);
        EXPECT_EQ(m_retries.size(), c.verifies - 1);
    }
}

TEST_F(BootRetryTest, ARefusedInfoReplyIsNotAskedAgain)
{
    m_peer.reportedWords = 33;
    EXPECT_EQ(m_link.readBootloaderInfo(), LinkResult::Refused);
    EXPECT_TRUE(m_retries.empty());
}

// A drive that is gone takes hardly longer to give up on than with a single try: it no longer
// echoes, and a retry gives the echo only a moment.
TEST_F(BootRetryTest, ADriveGoneAfterARequestEndsItAlmostAsSoonAsASingleTry)
{
    const auto timeToFail = [this](int tries) {
        m_link.setTries(tries);
        m_peer.echoes = true;
        spoilFirst(0x05, Damage::Lost, true);
        const std::int64_t start = m_clock.nowMs();
        EXPECT_EQ(readEepromCells(m_link), LinkResult::Timeout);
        return m_clock.nowMs() - start;
    };
    const std::int64_t single = timeToFail(1);
    const std::int64_t retried = timeToFail(3);
    EXPECT_EQ(m_retries.size(), 1u);
    // Three STX bytes, each given its echo's 30 ms.
    EXPECT_LE(retried - single, 100);
}

// Behind a network serial server the echo comes late; the retry waits as long as echoes have
// taken, so such a drive is not taken for gone.
TEST_F(BootRetryTest, ADriveThatEchoesLateIsStillTriedAgain)
{
    m_peer.echoDelayMs = 150;
    spoilFirst(0x05, Damage::Garbled);
    EXPECT_EQ(readEepromCells(m_link), LinkResult::Ok);
    EXPECT_EQ(m_retries.size(), 1u);
    EXPECT_EQ(sent(0x05), 2u);
}

TEST_F(BootRetryTest, ASilentDriveIsNotTriedAgain)
{
    m_peer.echoes = false;
    EXPECT_EQ(readEepromCells(m_link), LinkResult::Timeout);
    EXPECT_TRUE(m_peer.requests.empty());
    EXPECT_TRUE(m_retries.empty());

    m_peer.answer = [](const Bytes&) { return Bytes{}; };
    m_port.written.clear();
    EXPECT_EQ(m_link.findBootloader(), LinkResult::Timeout);
    EXPECT_TRUE(m_retries.empty());
    EXPECT_EQ(std::count(m_port.written.begin(), m_port.written.end(), 0x0D), 5);
}

} // namespace
} // namespace zelvano
