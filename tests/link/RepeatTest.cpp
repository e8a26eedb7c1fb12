/*
 * Checks when the link sends a request again after a spoilt reply or silence, how often, and how
 * long it waits. One table lists the request kinds and another the ways a reply can be spoilt; the
 * first test runs every pair of them. The tests steer the played drive through spoil and
 * spoiltReplies, which it reads afresh on each request. Whether silence leads to a repeat also
 * depends on what the link remembers of the current connection, so the order of calls within a
 * test matters.
 */
#include "ExchangeFixture.h"
#include "link/DriveCommands.h"

#include <functional>
#include <string>

namespace zelvano::test {
namespace {

// A request of the protocol as a technician's press or a poll sends it.
struct RequestKind {
    const char* name;
    std::function<LinkResult(DriveExchange&)> send;
    // Whether the link may send the request again by itself; false for the end of the connection
    // and for each listed action but Stop.
    bool repeatable;
};

const RequestKind kKinds[] = {
    {"Identify",
     [](DriveExchange& e) {
         ReplyFrame r;
         return e.identify(r);
     },
     true},
    {"GetParameter",
     [](DriveExchange& e) {
         std::uint8_t v = 0;
         return e.getParameter8(parameter::Speed, v);
     },
     true},
    {"GetParameter24",
     [](DriveExchange& e) {
         std::uint32_t v = 0;
         return e.getParameter24(parameter::CycleCounter, v);
     },
     true},
    {"OperatingData",
     [](DriveExchange& e) {
         ReplyFrame r;
         return e.getOperatingData(r);
     },
     true},
    {"SetParameter", [](DriveExchange& e) { return e.setParameter8(parameter::SetSpeed, 2); }, true},
    {"SetParameter16",
     [](DriveExchange& e) { return e.setParameter16(parameter::SetVentilationDuration, 600); }, true},
    {"Stop", [](DriveExchange& e) { return e.action(action::Stop); }, true},
    {"Open", [](DriveExchange& e) { return e.action(action::Open); }, false},
    {"Close", [](DriveExchange& e) { return e.action(action::Close); }, false},
    {"Ventilate", [](DriveExchange& e) { return e.action(action::Ventilate); }, false},
    {"PositionReset", [](DriveExchange& e) { return e.action(action::PositionReset); }, false},
    {"MasterReset", [](DriveExchange& e) { return e.action(action::MasterReset); }, false},
    {"Reset", [](DriveExchange& e) { return e.action(action::Reset); }, false},
    {"EndConnection", [](DriveExchange& e) { return e.endConnection(); }, false},
};

// How a reply comes spoilt, and what a single try reports for it.
struct Spoil {
    const char* name;
    std::function<Bytes(const Bytes& good)> spoil;
    LinkResult single;
};

// Each entry damages a good reply in one way. TooShort sets the length to 0 and keeps four bytes,
// so the first payload byte stands where the checksum is expected. TooLong carries 12 payload
// bytes, more than even the operating-data read takes. AnotherReplyCommand rebuilds the frame
// around the same payload, so the command byte is what gives it away.
const Spoil kSpoils[] = {
    {"ChecksumError",
     [](Bytes b) {
         b.back() ^= 0x10;
         return b;
     },
     LinkResult::ChecksumError},
    {"TooShort",
     [](Bytes b) {
         b[2] = 0;
         b.resize(4);
         return b;
     },
     LinkResult::ChecksumError},
    {"TooLong", [](const Bytes& b) { return replyFrame(b[0], 0, Bytes(12, 0)); }, LinkResult::Overflow},
    {"AnotherReplyCommand",
     [](const Bytes& b) { return replyFrame(0x41, 0, Bytes(b.begin() + 3, b.end() - 1)); },
     LinkResult::NotTheDrive},
    {"CutOff",
     [](Bytes b) {
         b.resize(2);
         return b;
     },
     LinkResult::Timeout},
};

class RepeatTest : public ExchangeFixture {
protected:
    // The drive answers every request whole, except the first spoiltReplies after it is armed.
    void playDrive()
    {
        answerWith([this](const Bytes& request) {
            // A request without payload is three bytes long, so a longer one has its first payload
            // byte at index 2, and the reply repeats it as a parameter read expects. The cast is
            // needed because ~ works on int.
            const Bytes good = replyFrame(static_cast<std::uint8_t>(~request[0]), 0,
                                          {request.size() > 3 ? request[2] : std::uint8_t{0x31}, 0x32, 0x33});
            if (spoiltReplies == 0) {
                return good;
            }
            --spoiltReplies;
            // Without a spoil the drive stays silent, as an empty answer puts no byte on the line.
            return spoil == nullptr ? Bytes{} : spoil->spoil(good);
        });
    }

    DriveExchange& link() { return exchange; }

    int spoiltReplies = 0;
    const Spoil* spoil = nullptr;
};

TEST_F(RepeatTest, ASpoiltReplyIsAskedAgainUpToThreeRequestsForReadsSetParameterAndStopOnly)
{
    playDrive();
    for (const RequestKind& kind : kKinds) {
        for (const Spoil& s : kSpoils) {
            // One spoilt reply leaves room for a good second try, giving 2 requests and Ok. Three
            // use up every try, giving 3 requests and the error of a single try.
            for (const int spoilt : {1, 3}) {
                SCOPED_TRACE(std::string(kind.name) + " " + s.name + " spoilt " + std::to_string(spoilt));
                requests.clear();
                spoil = &s;
                spoiltReplies = spoilt;
                // The counter runs on through the loop, so each case compares the difference.
                const int repeatsBefore = link().repeats();
                const LinkResult result = kind.send(link());
                spoiltReplies = 0;
                if (!kind.repeatable) {
                    EXPECT_EQ(result, s.single);
                    EXPECT_EQ(requests.size(), 1u);
                    continue;
                }
                EXPECT_EQ(result, spoilt < DriveExchange::kRequestTries ? LinkResult::Ok : s.single);
                EXPECT_EQ(requests.size(),
                          static_cast<std::size_t>(std::min(spoilt + 1, DriveExchange::kRequestTries)));
                EXPECT_EQ(link().repeats() - repeatsBefore, static_cast<int>(requests.size()) - 1);
                for (const Bytes& request : requests) {
                    EXPECT_EQ(request, requests.front()) << "every try sends the same request";
                }
            }
        }
    }
}

// A drive that has not answered in this connection may be no drive at all, or one that is still
// starting: silence gets one request and the whole reply time-out, as a single try always did.
TEST_F(RepeatTest, SilenceIsAskedAgainOnlyOnceTheDriveHasAnsweredInThisConnectionAndBriefly)
{
    playDrive();
    spoil = nullptr;
    // More than the link could use up, so the drive stays silent until the test resets the count.
    spoiltReplies = 100;
    ReplyFrame reply;
    const std::int64_t unansweredStart = clock.nowMs();
    EXPECT_EQ(link().identify(reply), LinkResult::Timeout);
    EXPECT_EQ(requests.size(), 1u);
    const std::int64_t singleTryMs = clock.nowMs() - unansweredStart;
    EXPECT_LE(singleTryMs, 3000 + DriveExchange::kInputWaitMs);

    spoiltReplies = 0;
    // This whole reply is what allows silence to be followed by another request from here on.
    ASSERT_EQ(link().identify(reply), LinkResult::Ok);
    EXPECT_TRUE(link().driveAnswered());
    // EndConnection is the last kind and goes unanswered, yet the check after the loop still
    // expects three requests, so that failed attempt must not make the link forget that the drive
    // has answered.
    for (const RequestKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        requests.clear();
        spoiltReplies = 1;
        EXPECT_EQ(kind.send(link()), kind.repeatable ? LinkResult::Ok : LinkResult::Timeout);
        EXPECT_EQ(requests.size(), kind.repeatable ? 2u : 1u);
        spoiltReplies = 0;
    }

    // A drive gone silent for good: the tries after the first wait only briefly.
    requests.clear();
    spoiltReplies = 100;
    const std::int64_t start = clock.nowMs();
    std::uint8_t value = 0;
    EXPECT_EQ(link().getParameter8(parameter::Speed, value), LinkResult::Timeout);
    EXPECT_EQ(requests.size(), 3u);
    // The first try may take the full 3000 ms and the two repeats 200 ms each; the rest is slack
    // for input waits. Three full waits would come to about 9000 ms.
    EXPECT_LE(clock.nowMs() - start, 3000 + 2 * 200 + 4 * DriveExchange::kInputWaitMs + 100);

    // A new connection has not been answered yet.
    link().newConnection();
    // The drive is still silent, with 97 of its 100 unanswered requests left, so the single
    // request is due to the new connection alone.
    requests.clear();
    EXPECT_EQ(link().getParameter8(parameter::Speed, value), LinkResult::Timeout);
    EXPECT_EQ(requests.size(), 1u);
}

// A device that is gone takes no byte: nothing can answer, so nothing is asked again.
TEST_F(RepeatTest, APortThatTakesNoByteIsNotAskedAgainAfterSilence)
{
    playDrive();
    ReplyFrame reply;
    // The drive has to answer first, otherwise silence would not be repeated anyway and the closed
    // port would prove nothing.
    ASSERT_EQ(link().identify(reply), LinkResult::Ok);
    port.close();
    requests.clear();
    const std::int64_t start = clock.nowMs();
    std::uint8_t value = 0;
    EXPECT_EQ(link().getParameter8(parameter::Speed, value), LinkResult::Timeout);
    // A closed port records no request, so the link's own counter has to show that there was no
    // second try.
    EXPECT_EQ(link().repeats(), 0);
    // Allows one full reply time-out, so the call may still wait although nothing was sent.
    EXPECT_LE(clock.nowMs() - start, 3000 + DriveExchange::kInputWaitMs);
}

} // namespace
} // namespace zelvano::test
