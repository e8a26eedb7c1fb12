// receiveFrame and the connection's checkReply on whatever a line may deliver.
// Input: the receive capacity, the command the reply answers, a flag byte (bit 0: connected before
// the exchange), then the bytes on the line.

#include "link/DriveCommands.h"
#include "link/DriveExchange.h"
#include "service/DriveConnection.h"
#include "support/CountingHost.h"
#include "support/DriveFrameModel.h"
#include "support/FuzzCheck.h"
#include "support/StreamClock.h"
#include "support/StreamPort.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zelvano::fuzz {
namespace {

constexpr std::size_t kSettingsBytes = 3;
// Written to every reply position before receiving, so a position that receiveFrame should clear
// but leaves alone reads back as 0xA5 where the model expects 0.
constexpr std::uint8_t kUnset = 0xA5;

struct Received {
    LinkResult result = LinkResult::Ok;
    ReplyFrame reply;
};

struct ReplyCheckExpectation {
    LinkResult result;
    const char* message; // nullptr: no box
    bool disconnects;
};

// The reply's own bytes count only when the line result is Ok; after any other result the message
// follows from the result alone.
ReplyCheckExpectation expectReplyCheck(const Received& received, std::uint8_t command)
{
    switch (received.result) {
    case LinkResult::Ok:
        // Compared before the status, so a reply that has both a foreign command and a nonzero
        // status is expected to disconnect.
        if (received.reply.replyCommand() != command::replyTo(command)) {
            return {LinkResult::Rejected, "Drive Antwortet nicht", true};
        }
        if (received.reply.status() != 0) {
            return {LinkResult::Rejected, "Fehler bei Übertragung", false};
        }
        return {LinkResult::Ok, nullptr, false};
    case LinkResult::Timeout:
        return {LinkResult::Timeout, "Timeout", true};
    case LinkResult::ChecksumError:
        return {LinkResult::ChecksumError, "falsche Prüfsumme", false};
    // Only Overflow should get here, because receiveAndCheck has already matched the result
    // against a model that gives no other value.
    default:
        return {LinkResult::Overflow, "Overflow", false};
    }
}

Received receiveAndCheck(DriveExchange& exchange, const StreamPort& port,
                         std::span<const std::uint8_t> stream, std::uint8_t capacity)
{
    Received received;
    for (std::size_t p = 0; p < ReplyFrame::kMostBytes; ++p) {
        received.reply.store(p, kUnset);
    }
    received.result = exchange.receiveFrame(received.reply, capacity);
    const DriveFrameExpectation expected = expectDriveFrame(stream, capacity);
    check(received.result == expected.result, "receiveFrame result");
    std::vector<std::uint8_t> readable(ReplyFrame::kMostBytes);
    for (std::size_t p = 0; p < readable.size(); ++p) {
        readable[p] = received.reply.at(p);
    }
    // Comparing vectors compares their sizes too, so ReplyFrame::kMostBytes has to equal the
    // model's 259 positions.
    check(readable == expected.readable, "receiveFrame bytes by position");
    // The model's consumed never exceeds the stream's size, so the subtraction can't wrap. With 10
    // bytes on the line and a length byte of 2, the frame takes 3 + 2 + 1 = 6 and 4 must stay
    // queued.
    check(port.queuedInput() == stream.size() - expected.consumed, "receiveFrame reads one frame only");
    return received;
}

void checkReplyAndCheck(DriveConnection& connection, const StreamPort& port, const CountingHost& host,
                        const Received& received, std::uint8_t command, bool wasConnected)
{
    const LinkResult checked =
        connection.checkReply(DriveExchange::checkHeader(received.result, command, received.reply));
    const ReplyCheckExpectation expected = expectReplyCheck(received, command);
    check(checked == expected.result, "checkReply result");
    // The count starts at 0 with a fresh host in each run, and receiving must not have shown a box
    // either.
    check(host.messages == (expected.message != nullptr ? 1 : 0), "checkReply shows one box for a failure");
    check(expected.message == nullptr || host.lastMessage == expected.message, "checkReply message text");
    check(!host.pollAllowedDuringMessage, "no poll may start while a box is open");
    // A connection that was not connected before must stay so even after a good reply; checkReply
    // may only take the state away.
    check(connection.connected() == (wasConnected && !expected.disconnects),
          "connected state after checkReply");
    // Holds whatever wasConnected was: a timeout or a foreign command closes the port even when
    // the connection was never marked connected.
    check(port.isOpen() == !expected.disconnects, "port closed exactly when disconnected");
}

} // namespace
} // namespace zelvano::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zelvano::fuzz;
    if (size < kSettingsBytes) {
        return 0;
    }
    const std::uint8_t capacity = data[0];
    const std::uint8_t command = data[1];
    const bool wasConnected = (data[2] & 1) != 0;
    const std::span<const std::uint8_t> stream(data + kSettingsBytes, size - kSettingsBytes);

    StreamClock clock;
    StreamPort port(clock);
    port.serveNow(stream);
    CountingHost host;
    zelvano::DriveExchange exchange(port, clock);
    zelvano::DriveConnection connection(port, exchange, host, host);
    if (wasConnected) {
        connection.becomeConnected(false);
    }
    // Has to be set before checkReplyAndCheck, since CountingHost asks the probe only while a
    // message is being shown.
    host.pollProbe = [&connection] { return connection.pollAllowed(); };

    // The exchange comes first because checkReplyAndCheck judges the very result and reply bytes
    // received here.
    const Received received = receiveAndCheck(exchange, port, stream, capacity);
    checkReplyAndCheck(connection, port, host, received, command, wasConnected);
    return 0;
}
