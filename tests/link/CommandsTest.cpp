/*
 * Checks the drive commands one level above raw frames: the request each call sends and what it
 * makes of the reply. A test sets the played drive's answer, calls the exchange, then compares the
 * result with the recorded requests. The answer and the record belong to the fixture and outlast a
 * loop round, so the table tests clear the requests before each case.
 */
#include "ExchangeFixture.h"

#include "link/DriveCommands.h"

namespace zelvano::test {
namespace {

class CommandsTest : public ExchangeFixture {
protected:
    // The drive answers every request with its complement, status 0 and this payload.
    void replyPayload(Bytes payload)
    {
        // The payload is captured by value because the answer runs later, on each request, when
        // this function's parameter is gone.
        answerWith(
            [payload](const Bytes& request) { return replyFrame(command::replyTo(request[0]), 0, payload); });
    }
};

struct ReadCase {
    const char* name;
    int width;
    std::uint8_t number;
    Bytes payload;
    std::uint32_t value;
};

// Widens each read to 32 bits so that one table can hold all three widths. The variables start
// with marker values, so a read that leaves its output untouched returns 0xAB, 0xABCD or
// 0xABCDEF12 and fails the comparison.
std::uint32_t readWithWidth(DriveExchange& exchange, int width, std::uint8_t number, LinkResult& result)
{
    if (width == 8) {
        std::uint8_t v = 0xAB;
        result = exchange.getParameter8(number, v);
        return v;
    }
    if (width == 16) {
        std::uint16_t v = 0xABCD;
        result = exchange.getParameter16(number, v);
        return v;
    }
    std::uint32_t v = 0xABCDEF12;
    result = exchange.getParameter24(number, v);
    return v;
}

TEST_F(CommandsTest, ParameterReadsTakeTheValueFromPayloadByteOneLittleEndian)
{
    // Payload byte 0 is the parameter number and the value starts at byte 1, low byte first: 0x58,
    // 0x02 gives 88 + 2 * 256 = 600. Missing bytes count as 0, and bytes past the width are
    // ignored.
    const ReadCase cases[] = {
        {"8 bit speed", 8, parameter::Speed, {0x14, 0x07}, 7},
        {"16 bit ventilation duration 600", 16, parameter::VentilationDuration, {0x15, 0x58, 0x02}, 600},
        {"24 bit cycle counter 197121", 24, parameter::CycleCounter, {0x1D, 0x01, 0x02, 0x03}, 197121},
        {"24 bit top byte stays 0", 24, parameter::CycleCounter, {0x1D, 0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFF},
        {"only the number byte gives 0", 8, parameter::LastError, {0x1C}, 0},
        {"16 bit from a short payload", 16, parameter::CurrentLimit, {0x20, 0x3B}, 0x3B},
        {"24 bit from an empty payload", 24, parameter::CycleCounter, {}, 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        requests.clear();
        replyPayload(c.payload);
        LinkResult result = LinkResult::Timeout;
        EXPECT_EQ(readWithWidth(exchange, c.width, c.number, result), c.value);
        EXPECT_EQ(result, LinkResult::Ok);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0], withChecksum({command::GetParameter, 1, c.number}));
    }
}

// A reply with a status error: what the program makes of it is the service's reply check.
TEST_F(CommandsTest, FailedReadLeavesTheValueZero)
{
    answerWith([](const Bytes& request) {
        return replyFrame(command::replyTo(request[0]), 1, {0x15, 0x58, 0x02});
    });
    for (int width : {8, 16, 24}) {
        LinkResult result = LinkResult::Ok;
        // At 16 bits the payload would decode to 600, so 0 shows that the error status wins over
        // the data.
        EXPECT_EQ(readWithWidth(exchange, width, parameter::VentilationDuration, result), 0u);
        EXPECT_EQ(result, LinkResult::StatusError);
    }
}

struct WriteCase {
    const char* name;
    std::function<LinkResult(DriveExchange&)> send;
    Bytes request;
};

TEST_F(CommandsTest, InlineCommandsSendTheirFrames)
{
    // The checksum brings the sum of the whole frame to 0 modulo 256: 0x41 + 0x01 + 0x32 is 0x74,
    // so the open frame ends in 0x8C.
    const WriteCase cases[] = {
        {"open", [](DriveExchange& e) { return e.action(action::Open); }, {0x41, 0x01, 0x32, 0x8C}},
        {"set ventilation duration 1800",
         [](DriveExchange& e) { return e.setParameter16(parameter::SetVentilationDuration, 1800); },
         withChecksum({0x53, 0x03, 0x29, 0x08, 0x07})},
        {"set tilt width", [](DriveExchange& e) { return e.setParameter8(parameter::SetTiltWidth, 60); },
         withChecksum({0x53, 0x02, 0x2A, 60})},
        {"end connection", [](DriveExchange& e) { return e.endConnection(); }, {0x43, 0x00, 0xBD}},
        {"identify",
         [](DriveExchange& e) {
             ReplyFrame reply;
             return e.identify(reply);
         },
         {0x3F, 0x00, 0xC1}},
    };
    replyPayload({});
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        requests.clear();
        EXPECT_EQ(c.send(exchange), LinkResult::Ok);
        // Comparing the whole list also proves that a good reply ends the command after one
        // request.
        EXPECT_EQ(requests, std::vector<Bytes>{c.request});
    }
}

TEST_F(CommandsTest, OperatingDataBlockUsesCapacityTwelve)
{
    // Nine payload bytes are the most that capacity 12 takes, because the three header bytes count
    // towards it.
    const Bytes block = {0x1F, 0x23, 0x0A, 0x0A, 0x3C, 0x50, 0x01, 0x3B, 0x01};
    replyPayload(block);
    ReplyFrame reply;
    EXPECT_EQ(exchange.getOperatingData(reply), LinkResult::Ok);
    EXPECT_EQ(requests, std::vector<Bytes>{withChecksum({0x47, 0x02, 0x1F, 0x00})});
    for (std::size_t k = 0; k < block.size(); ++k) {
        EXPECT_EQ(reply.at(ReplyFrame::kPayloadPosition + k), block[k]);
    }
    EXPECT_EQ(reply.length(), block.size());
}

TEST_F(CommandsTest, BlockTooLongForItsCapacityIsAnOverflow)
{
    // One byte more than the nine that fit.
    replyPayload(Bytes(10, 0x11));
    ReplyFrame reply;
    EXPECT_EQ(exchange.getOperatingData(reply), LinkResult::Overflow);
    EXPECT_TRUE(port.isOpen());
}

TEST_F(CommandsTest, IdentifyReplyGivesTheVersionText)
{
    replyPayload({'V', '2', '1'});
    ReplyFrame reply;
    EXPECT_EQ(exchange.identify(reply), LinkResult::Ok);
    EXPECT_EQ(DriveExchange::identificationText(reply), "V21");
}

// The link only names the foreign reply; the service drops the connection for it.
TEST_F(CommandsTest, EchoingPeerIsNotTheDrive)
{
    // Only the command byte is wrong: it is the request's own, where the drive would send the
    // complement.
    answerWith([](const Bytes& request) { return replyFrame(request[0], 0, {}); });
    EXPECT_EQ(exchange.action(action::Stop), LinkResult::NotTheDrive);
    EXPECT_TRUE(port.isOpen());
}

} // namespace
} // namespace zelvano::test
