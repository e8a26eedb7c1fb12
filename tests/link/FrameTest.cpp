/*
 * Checks the frame layer in both directions: the bytes sendFrame writes, and how receiveFrame
 * turns queued input into a result and a stored reply. The receive tests put bytes straight into
 * the in-memory port, while others let the played drive answer a request. Sending discards old
 * input but receiving does not, so the order of the two calls decides which bytes a reply is built
 * from. Time comes from the fixture's clock, which lets the slow reply be measured exactly. The
 * last test follows a received reply on to its identification text.
 */
#include "ExchangeFixture.h"

#include <array>
#include <string>

namespace zelvano::test {
namespace {

class FrameTest : public ExchangeFixture {
protected:
    struct Received {
        LinkResult result;
        ReplyFrame reply;
    };

    // Reads one frame without sending a request first, so whatever the test has queued is what
    // gets parsed.
    Received receive(std::uint8_t capacity)
    {
        Received r{};
        r.result = exchange.receiveFrame(r.reply, capacity);
        return r;
    }
};

// Every frame position as the reply reads it.
Bytes readable(const ReplyFrame& reply)
{
    Bytes bytes(ReplyFrame::kMostBytes);
    for (std::size_t p = 0; p < bytes.size(); ++p) {
        bytes[p] = reply.at(p);
    }
    return bytes;
}

struct RequestCase {
    const char* name;
    std::uint8_t command;
    Bytes payload;
    Bytes expected;
};

TEST_F(FrameTest, RequestFramesGoOutByteForByteAfterAFlush)
{
    const RequestCase cases[] = {
        {"identify", 0x3F, {}, {0x3F, 0x00, 0xC1}},
        {"end connection", 0x43, {}, {0x43, 0x00, 0xBD}},
        {"open action", 0x41, {0x32}, {0x41, 0x01, 0x32, 0x8C}},
        {"get parameter 20", 0x47, {0x14}, {0x47, 0x01, 0x14, 0xA4}},
        {"set parameter 0x29 to 1800", 0x53, {0x29, 0x08, 0x07}, {0x53, 0x03, 0x29, 0x08, 0x07, 0x72}},
        {"operating-data block", 0x47, {0x1F, 0x00}, {0x47, 0x02, 0x1F, 0x00, 0x98}},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The port's records pile up across cases, so both are emptied to compare one send alone.
        port.written.clear();
        port.events.clear();
        const auto length = static_cast<std::uint8_t>(c.payload.size());
        EXPECT_EQ(exchange.sendFrame(c.command, length, c.payload.empty() ? nullptr : c.payload.data()), 0);
        EXPECT_EQ(port.written, c.expected);
        // Written bytes are recorded in port.written and not as events, so a single flush is all
        // that may appear here.
        EXPECT_EQ(port.events, std::vector<std::string>{"flush"});
    }
}

TEST_F(FrameTest, NullPayloadSendsHeaderAndChecksumOnly)
{
    // The length byte still says 2 although no payload follows, and the checksum covers just the
    // two header bytes: 0x47 + 0x02 is 0x49, which 0xB7 brings to 0x100.
    exchange.sendFrame(0x47, 2, nullptr);
    EXPECT_EQ(port.written, (Bytes{0x47, 0x02, 0xB7}));
}

TEST_F(FrameTest, ClosedPortSendsNothing)
{
    port.close();
    // The temporary Bytes lives until the end of the full expression, so its pointer stays valid
    // throughout the call.
    exchange.sendFrame(0x41, 1, Bytes{0x32}.data());
    EXPECT_TRUE(port.written.empty());
}

TEST_F(FrameTest, StaleInputIsDiscardedBeforeTheRequest)
{
    // The first four bytes are a valid empty reply, as 0xBE + 0x42 is 0x100. If they survived the
    // send, receive would return that frame instead of the version reply.
    port.queueInput({0xBE, 0x00, 0x00, 0x42, 0x13, 0x37});
    answerWith([](const Bytes&) { return replyFrame(0xC0, 0, {'V', '2', '1'}); });
    exchange.sendFrame(0x3F, 0, nullptr);
    const Received r = receive(8);
    EXPECT_EQ(r.result, LinkResult::Ok);
    EXPECT_EQ(r.reply.replyCommand(), 0xC0);
    EXPECT_EQ(DriveExchange::identificationText(r.reply), "V21");
}

TEST_F(FrameTest, BytesAfterACompleteFrameWaitForTheNextSend)
{
    Bytes input = replyFrame(0xBE, 0, {});
    input.insert(input.end(), {0x01, 0x02, 0x03});
    port.queueInput(input);
    EXPECT_EQ(receive(8).result, LinkResult::Ok);
    EXPECT_EQ(port.queuedInput(), 3u);
    exchange.sendFrame(0x3F, 0, nullptr);
    EXPECT_EQ(port.queuedInput(), 0u);
}

struct ReceiveCase {
    const char* name;
    Bytes input;
    std::uint8_t capacity;
    LinkResult result;
    std::uint8_t replyCommand;
    std::uint8_t status;
    std::uint8_t length;
};

Bytes payloadOfLength(std::size_t n)
{
    // Neighbouring bytes differ, so a byte stored at the wrong position shows. The cast wraps:
    // with 255 bytes, index 240 holds 0x00.
    Bytes payload(n);
    for (std::size_t i = 0; i < n; ++i) {
        payload[i] = static_cast<std::uint8_t>(0x10 + i);
    }
    return payload;
}

Bytes corrupted(Bytes frame)
{
    // Adding 1 changes the checksum whatever it was, since 0xFF wraps to 0. The frame must not be
    // empty.
    frame.back() = static_cast<std::uint8_t>(frame.back() + 1);
    return frame;
}

// What a reply reads at each frame position after these bytes arrived: the header, the payload
// bytes that arrived up to the capacity and within the length, 0 everywhere else (the checksum too).
Bytes keptBytes(const Bytes& input, std::size_t capacity)
{
    Bytes expected(ReplyFrame::kMostBytes, 0);
    // Input too short to hold a length byte counts as length 0, so just the header bytes that
    // arrived are expected.
    const std::size_t length = input.size() > 2 ? input[2] : 0;
    for (std::size_t p = 0; p < input.size() && p < expected.size(); ++p) {
        const bool header = p < ReplyFrame::kPayloadPosition;
        // The header is kept even at capacity 0, while payload is kept up to and including
        // position capacity. At capacity 8 that is positions 3 to 8, so six payload bytes are all
        // stored, yet the frame overflows because its checksum would need position 9.
        if (header || (p < ReplyFrame::kPayloadPosition + length && p <= capacity)) {
            expected[p] = input[p];
        }
    }
    return expected;
}

// A frame fits when its three header bytes plus the payload do not exceed the capacity: 5 + 3 fits
// 8, and 252 + 3 fits 255. When several things are wrong, a time-out is reported before an
// overflow, and an overflow before a wrong checksum.
std::vector<ReceiveCase> receiveCases()
{
    const Bytes five = replyFrame(0xB8, 0, payloadOfLength(5));
    const Bytes six = replyFrame(0xB8, 0, payloadOfLength(6));
    const Bytes empty = replyFrame(0xBC, 0, {});
    const Bytes fits = replyFrame(0xB8, 0, payloadOfLength(252));
    const Bytes tooLong = replyFrame(0xB8, 0, payloadOfLength(253));
    const Bytes largest = replyFrame(0xB8, 0, payloadOfLength(255));
    const Bytes seven = replyFrame(0xB8, 0, payloadOfLength(7));
    return {
        {"five payload bytes fit capacity 8", five, 8, LinkResult::Ok, 0xB8, 0, 5},
        {"six payload bytes overflow capacity 8, checksum not stored", six, 8, LinkResult::Overflow, 0xB8, 0,
         6},
        {"wrong checksum", corrupted(five), 8, LinkResult::ChecksumError, 0xB8, 0, 5},
        {"overflow beats a wrong checksum", corrupted(six), 8, LinkResult::Overflow, 0xB8, 0, 6},
        {"length 0 completes after four bytes", empty, 8, LinkResult::Ok, 0xBC, 0, 0},
        {"status byte is passed on", replyFrame(0xB8, 7, {0x14}), 8, LinkResult::Ok, 0xB8, 7, 1},
        {"252 payload bytes fit capacity 255", fits, 255, LinkResult::Ok, 0xB8, 0, 252},
        {"253 payload bytes overflow capacity 255", tooLong, 255, LinkResult::Overflow, 0xB8, 0, 253},
        {"length 255 still ends on its length", largest, 255, LinkResult::Overflow, 0xB8, 0, 255},
        {"capacity 0 stores no payload", five, 0, LinkResult::Overflow, 0xB8, 0, 5},
        {"no byte at all", {}, 8, LinkResult::Timeout, 0, 0, 0},
        {"frame cut short", {0xB8, 0x00, 0x02, 0x14}, 8, LinkResult::Timeout, 0xB8, 0, 2},
        {"time-out beats an earlier overflow", Bytes(seven.begin(), seven.end() - 1), 8, LinkResult::Timeout,
         0xB8, 0, 7},
    };
}

TEST_F(FrameTest, ReceiveFrameResultsAndTheBytesKeptByPosition)
{
    for (const ReceiveCase& c : receiveCases()) {
        SCOPED_TRACE(c.name);
        // Receiving does not discard old input as sending does, so leftovers of a failed case
        // would run into the next one.
        port.purge();
        port.queueInput(c.input);
        const Received r = receive(c.capacity);
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.reply.replyCommand(), c.replyCommand);
        EXPECT_EQ(r.reply.status(), c.status);
        EXPECT_EQ(r.reply.length(), c.length);
        EXPECT_EQ(readable(r.reply), keptBytes(c.input, c.capacity));
        EXPECT_EQ(port.queuedInput(), 0u) << "every byte of the frame is consumed";
    }
}

TEST_F(FrameTest, ReplyTrickledInByteByByteCompletesOnItsLastByte)
{
    const Bytes frame = replyFrame(0xBE, 0, {});
    const std::int64_t start = clock.nowMs();
    for (std::size_t i = 0; i < frame.size(); ++i) {
        // The four bytes arrive at 700, 1400, 2100 and 2800 ms, so the gaps between them must not
        // end the frame. The exact 2800 below means that receiving returns as soon as the checksum
        // arrives.
        port.queueInputAt(start + 700 * static_cast<std::int64_t>(i + 1), {frame[i]});
    }
    EXPECT_EQ(receive(8).result, LinkResult::Ok);
    EXPECT_EQ(clock.nowMs() - start, 2800);
}

struct IdentificationCase {
    const char* name;
    Bytes reply; // as it comes over the line
    std::string text;
};

class IdentificationText : public ExchangeFixture {};

TEST_F(IdentificationText, TakesUpToThreePayloadCharactersAndNeverTheChecksumByte)
{
    // In the two-character case the checksum 0xCC sits right behind the text, where a reader that
    // always took three characters would pick it up.
    const IdentificationCase cases[] = {
        {"three characters", replyFrame(0xC0, 0, {'V', '2', '1'}), "V21"},
        {"more than three", replyFrame(0xC0, 0, {'V', '2', '1', '9', '9'}), "V21"},
        {"ends at a zero byte", replyFrame(0xC0, 0, {'V', '2', 0, '1'}), "V2"},
        {"zero first", replyFrame(0xC0, 0, {0, 'X', 'Y'}), ""},
        {"two characters", {0xC0, 0x00, 0x02, 0x41, 0x31, 0xCC}, "A1"},
        {"one character", replyFrame(0xC0, 0, {'A'}), "A"},
        {"no payload", replyFrame(0xC0, 0, {}), ""},
    };
    for (const IdentificationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Capturing the case by reference works because the cases array outlives each call made
        // through this answer.
        answerWith([&c](const Bytes&) { return c.reply; });
        ReplyFrame reply;
        ASSERT_EQ(exchange.identify(reply), LinkResult::Ok);
        EXPECT_EQ(DriveExchange::identificationText(reply), c.text);
    }
}

} // namespace
} // namespace zelvano::test
