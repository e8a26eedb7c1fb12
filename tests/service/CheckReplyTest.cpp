/*
 * Checks what the service does with the outcome of an exchange: the result it returns, the steps
 * the user sees, and whether connection and port survive. The table test feeds checkReply directly
 * with results and replies, and the later tests run whole exchanges against a simulated drive set
 * up with answerWith. Expected calls carry two flags taken at the moment of the call, so the lists
 * also fix when the port closes relative to each step.
 */
#include "CheckedExchangeFixture.h"

#include "link/DriveCommands.h"
#include "support/DriveFrames.h"

#include <string>

namespace zelvano::test {
namespace {

using Call = RecordingHost::Call;

// The fields up to connectedBefore are the input of a row; those from returned on are what must
// come out.
struct CheckCase {
    const char* name;
    LinkResult result;
    std::uint8_t command;
    std::uint8_t replyCommand;
    std::uint8_t status;
    bool connectedBefore;
    LinkResult returned;
    std::vector<Call> calls; // text, whether a poll may start and port open at the moment of the call
    bool connectedAfter;
    bool portOpenAfter;
};

// The controls are switched off while the port is still open; the other steps follow once it is
// closed. The message comes last, when the page already shows the disconnected state.
const std::vector<Call> kForeignReplyCalls = {
    {"controls 0", false, true},
    {"caption Verbinden", false, false},
    {"status Getrennt", false, false},
    {"ventilation 0", false, false},
    {"message Drive Antwortet nicht", false, false},
};

// Unlike after a foreign reply, the port is already closed at the first step, and the caption
// changes before the controls are disabled.
const std::vector<Call> kTimeoutCalls = {
    {"caption Verbinden", false, false}, {"controls 0", false, false},      {"status Getrennt", false, false},
    {"ventilation 0", false, false},     {"message Timeout", false, false},
};

// For errors that keep the connection: the port is still open while the box is shown, but no poll
// may start.
std::vector<Call> boxAlone(const std::string& text)
{
    return {{"message " + text, false, true}};
}

std::vector<CheckCase> checkCases()
{
    // A matching reply carries the command with all bits inverted: 0x41 is answered by 0xBE, 0x47
    // by 0xB8 and 0x3F by 0xC0. 0xB9 therefore doesn't belong to 0x47, and that row ends the
    // connection although its status 3 alone would only bring up a box.
    return {
        {"good reply to an action", LinkResult::Ok, 0x41, 0xBE, 0, true, LinkResult::Ok, {}, true, true},
        {"good reply to get parameter", LinkResult::Ok, 0x47, 0xB8, 0, true, LinkResult::Ok, {}, true, true},
        {"good reply while disconnected",
         LinkResult::Ok,
         0x3F,
         0xC0,
         0,
         false,
         LinkResult::Ok,
         {},
         false,
         true},
        {"status error, connected", LinkResult::Ok, 0x41, 0xBE, 1, true, LinkResult::Rejected,
         boxAlone("Fehler bei Übertragung"), true, true},
        {"status error during connect stays disconnected", LinkResult::Ok, 0x3F, 0xC0, 0x80, false,
         LinkResult::Rejected, boxAlone("Fehler bei Übertragung"), false, true},
        {"echoed command", LinkResult::Ok, 0x41, 0x41, 0, true, LinkResult::Rejected, kForeignReplyCalls,
         false, false},
        {"foreign reply wins over a status error", LinkResult::Ok, 0x47, 0xB9, 3, true, LinkResult::Rejected,
         kForeignReplyCalls, false, false},
        {"time-out", LinkResult::Timeout, 0x47, 0, 0, true, LinkResult::Timeout, kTimeoutCalls, false, false},
        {"checksum error, connected", LinkResult::ChecksumError, 0x47, 0xB8, 0, true,
         LinkResult::ChecksumError, boxAlone("falsche Prüfsumme"), true, true},
        {"checksum error during connect", LinkResult::ChecksumError, 0x3F, 0xC0, 0, false,
         LinkResult::ChecksumError, boxAlone("falsche Prüfsumme"), false, true},
        {"overflow, connected", LinkResult::Overflow, 0x47, 0xB8, 0, true, LinkResult::Overflow,
         boxAlone("Overflow"), true, true},
        {"overflow during connect", LinkResult::Overflow, 0x47, 0xB8, 0, false, LinkResult::Overflow,
         boxAlone("Overflow"), false, true},
        {"unknown result passes through",
         static_cast<LinkResult>(2),
         0x47,
         0xB8,
         0,
         true,
         static_cast<LinkResult>(2),
         {},
         true,
         true},
        {"rejected passes through",
         LinkResult::Rejected,
         0x47,
         0xB8,
         0,
         true,
         LinkResult::Rejected,
         {},
         true,
         true},
    };
}

class CheckReplyTest : public CheckedExchangeFixture {};

TEST_F(CheckReplyTest, EveryRowShowsItsStepsInOrder)
{
    for (const CheckCase& c : checkCases()) {
        SCOPED_TRACE(c.name);
        // All rows share one exchange and one port, so each sets its own starting state, whatever
        // the row before left behind.
        if (c.connectedBefore) {
            exchange.becomeConnected();
        } else {
            exchange.connection().take(DriveConnection::Event::ByTechnician);
        }
        // A fatal row closes the port, so it is opened again for each row. The recorded calls are
        // cleared only after this preparation, or its steps would be compared as well.
        EXPECT_TRUE(port.open("/dev/fake", kDriveBaudRate));
        host.calls.clear();
        EXPECT_EQ(exchange.checkReply(c.result, c.command, receivedReply({c.replyCommand, c.status, 0})),
                  c.returned);
        EXPECT_EQ(host.calls, c.calls);
        EXPECT_EQ(exchange.connected(), c.connectedAfter);
        EXPECT_EQ(port.isOpen(), c.portOpenAfter);
    }
}

TEST_F(CheckReplyTest, FatalCasesCloseThePortWithDtrOnLast)
{
    EXPECT_EQ(exchange.checkReply(LinkResult::Timeout, 0x47, ReplyFrame{}), LinkResult::Timeout);
    // Both control lines must be set before the close, because a closed port has no lines left to
    // set.
    EXPECT_EQ(port.events, (std::vector<std::string>{"rts 0", "dtr 1", "close"}));
}

// A connect whose identify gets a corrupted reply must not come out of the box connected, or the
// next press of "Verbinden" would disconnect instead.
TEST_F(CheckReplyTest, FailedConnectExchangeLeavesTheFlagFalse)
{
    answerWith([](const Bytes&) {
        Bytes reply = replyFrame(0xC0, 0, {'V', '2', '1'});
        // Flips one bit in the last byte of a finished reply. Command 0xC0 and status 0 stay
        // right, so the outcome is a checksum error and not a foreign reply or a status error.
        reply.back() ^= 0x01;
        return reply;
    });
    ReplyFrame reply;
    EXPECT_EQ(exchange.identify(reply), LinkResult::ChecksumError);
    EXPECT_FALSE(exchange.connected());
    EXPECT_EQ(host.texts(),
              std::vector<std::string>{"message falsche Prüfsumme / Die Antwort auf die Kennung kam "
                                       "beschädigt an: Die Leitung ist gestört oder zu lang."});
}

// The box for a block longer than its capacity; the connection stays.
TEST_F(CheckReplyTest, BlockTooLongForItsCapacityIsAnOverflow)
{
    // The reply has the matching command and status 0, so its ten data bytes are the only thing
    // that can be refused.
    answerWith(
        [](const Bytes& request) { return replyFrame(command::replyTo(request[0]), 0, Bytes(10, 0x11)); });
    ReplyFrame reply;
    exchange.becomeConnected();
    // Drops what becoming connected may have recorded, so that the box is the only text left to
    // compare.
    host.calls.clear();
    EXPECT_EQ(exchange.getOperatingData(reply), LinkResult::Overflow);
    EXPECT_EQ(host.texts(),
              std::vector<std::string>{"message Overflow / Die Antwort auf das Lesen von Parameter "
                                       "0x1F (Betriebsdaten) ist länger als erlaubt: Ein anderes "
                                       "Gerät oder eine andere Firmware antwortet."});
    EXPECT_TRUE(exchange.connected());
}

TEST_F(CheckReplyTest, EchoingPeerEndsTheConnection)
{
    // Sends the request's own command back, so 0x41 arrives where 0xBE is due.
    answerWith([](const Bytes& request) { return replyFrame(request[0], 0, {}); });
    exchange.becomeConnected();
    EXPECT_EQ(exchange.action(action::Stop), LinkResult::Rejected);
    EXPECT_FALSE(exchange.connected());
    EXPECT_FALSE(port.isOpen());
    // Looks at the last text only, since the steps of disconnecting come before the message.
    EXPECT_EQ(host.texts().back(), "message Drive Antwortet nicht");
}

} // namespace
} // namespace zelvano::test
