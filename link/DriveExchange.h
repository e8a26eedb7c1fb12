#pragma once

#include "link/DriveCommands.h"
#include "link/LinkResult.h"
#include "link/ReplyFrame.h"
#include "link/RequestRepeat.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>

namespace zelvano {

class ChainCancel;
class Clock;
class SerialPort;

// Request/reply exchanges with the running drive firmware. Every exchange is one request frame
// (command, length, payload, checksum) answered by one reply frame (complement of the command,
// status, length, payload, checksum); every frame sums to 0 mod 256. Failures come back as results;
// what the program shows for them and what becomes of the connection is decided above the link.
//
// A request that may be asked again (Asking::AgainWhenSpoilt) is sent up to kRequestTries times in
// all while its reply comes spoilt: a checksum error, too short or too long, another reply command,
// a frame cut off. After silence it is sent again only once the drive has answered in this
// connection and the port took the request, and that try waits for its reply only a few times as
// long as the drive's replies have taken: a drive that never answered, or whose device is gone,
// ends after one try as before.
class DriveExchange {
public:
    // A silent drive is given 3 whole seconds of the wall clock, so between 2 and 3 seconds.
    static constexpr std::int64_t kReplyTimeoutSeconds = 3;
    // How long one wait for reply bytes may block before the time-out is checked again.
    static constexpr int kInputWaitMs = 10;
    // Requests in all for one that may be asked again.
    static constexpr int kRequestTries = 3;

    DriveExchange(SerialPort& port, Clock& clock);

    // The status byte of the last whole reply received.
    [[nodiscard]] std::uint8_t lastStatus() const { return m_lastStatus; }
    // The command of the last frame sent and its first payload byte (the parameter's number, the
    // action's code; 0 without payload), so a refusal can name what was refused.
    [[nodiscard]] std::uint8_t lastCommand() const { return m_lastCommand; }
    [[nodiscard]] std::uint8_t lastArgument() const { return m_lastArgument; }
    // A receive that waits gives up with LinkResult::Cancelled once this says stop; none by default.
    void setCancel(ChainCancel* cancel) { m_cancel = cancel; }
    void setRepeatSink(RepeatSink sink) { m_repeatSink = std::move(sink); }
    // The requests sent again since the exchange was made.
    [[nodiscard]] int repeats() const { return m_repeats; }
    // A new connection starts (the port was opened): the drive has not answered in it yet.
    void newConnection();
    // Whether the drive answered a request in this connection (a reply with its command's complement).
    [[nodiscard]] bool driveAnswered() const { return m_driveAnswered; }
    // Whether the last sendFrame found the line still sending when its discard of stale input had
    // reached its bounds: something floods the line, and no drive answers through that.
    [[nodiscard]] bool lineFloods() const { return m_lineFloods; }

    // Flushes, discards stale input (within bounds, see link/StaleInput.h), then writes command, length,
    // payload (skipped when null) and checksum one byte per write. Always 0; on a closed port nothing goes
    // out.
    int sendFrame(std::uint8_t command, std::uint8_t length, const std::uint8_t* payload);
    // Reads one reply, keeping its bytes up to frame position capacity. LinkResult::Ok, Timeout,
    // ChecksumError, Overflow (a byte beyond the capacity, counted but not kept), Cancelled or, at
    // once when the port is gone, LineLost.
    [[nodiscard]] LinkResult receiveFrame(ReplyFrame& reply, std::uint8_t capacity = kReplyCapacity);
    // A received frame judged by its header: LinkResult::NotTheDrive when the reply is no complement of
    // command (that wins over its status), LinkResult::StatusError when the drive reports a status; any
    // other result passes through.
    [[nodiscard]] static LinkResult checkHeader(LinkResult received, std::uint8_t command,
                                                const ReplyFrame& reply);
    // checkHeader for a reply this exchange received: a reply of the drive (Ok or a status) counts
    // as the drive's answer in this connection.
    [[nodiscard]] LinkResult judge(LinkResult received, std::uint8_t command, const ReplyFrame& reply);

    // sendFrame, receiveFrame into a fresh reply, checkHeader, asked again as the class says when
    // asking allows it. Payloads longer than 255 bytes are cut.
    // firstWaitMs, when not 0, bounds the first try's wait for its reply in milliseconds.
    [[nodiscard]] LinkResult exchange(std::uint8_t command, std::span<const std::uint8_t> payload,
                                      std::uint8_t capacity, ReplyFrame& reply, Asking asking = Asking::Once,
                                      std::int64_t firstWaitMs = 0);
    [[nodiscard]] LinkResult action(std::uint8_t code);
    [[nodiscard]] LinkResult identify(ReplyFrame& reply, std::int64_t firstWaitMs = 0);

    // The value is 0 unless the result is LinkResult::Ok; payload bytes the reply lacks count as 0.
    [[nodiscard]] LinkResult getParameter8(std::uint8_t number, std::uint8_t& value);
    [[nodiscard]] LinkResult getParameter16(std::uint8_t number, std::uint16_t& value);
    [[nodiscard]] LinkResult getParameter24(std::uint8_t number, std::uint32_t& value);
    // The value of a parameter from its first byteCount payload bytes after the number, low byte
    // first (at most 4); the reader behind the three above.
    [[nodiscard]] LinkResult getParameterValue(std::uint8_t number, std::size_t byteCount,
                                               std::uint32_t& value);
    [[nodiscard]] LinkResult setParameter8(std::uint8_t number, std::uint8_t value);
    [[nodiscard]] LinkResult setParameter16(std::uint8_t number, std::uint16_t value);
    // GetParameter 0x1F 0x00 with the block's capacity of 12.
    [[nodiscard]] LinkResult getOperatingData(ReplyFrame& reply);
    [[nodiscard]] LinkResult endConnection();

    // The drive's software version from an identify reply: the payload's first three bytes, ending
    // at the first zero byte or at the end of a shorter payload.
    [[nodiscard]] static std::string identificationText(const ReplyFrame& reply);

private:
    // Writes the frame; whether the port took every byte.
    bool writeFrame(std::uint8_t command, std::uint8_t length, const std::uint8_t* payload);
    // receiveFrame, giving up after waitMs of the clock when it is set.
    [[nodiscard]] LinkResult receive(ReplyFrame& reply, std::uint8_t capacity, std::int64_t waitMs);
    // How long a request sent again after silence waits for its reply.
    [[nodiscard]] std::int64_t silenceRetryWaitMs() const;
    // Lets the rest of a spoilt reply arrive and drops it.
    void dropRestOfReply();
    void noteRepeat(const RequestRepeat& repeat);
    void waitForReplyBytes();

    SerialPort& m_port;
    Clock& m_clock;
    ChainCancel* m_cancel = nullptr;
    RepeatSink m_repeatSink;
    std::uint8_t m_lastStatus = 0;
    int m_repeats = 0;
    bool m_driveAnswered = false;
    // Whether the last receive got any byte.
    bool m_replyHeard = false;
    // From a request to the end of its reply, the longest in this connection.
    std::int64_t m_slowestReplyMs = 0;
    std::uint8_t m_lastCommand = 0;
    std::uint8_t m_lastArgument = 0;
    bool m_lineFloods = false;
};

} // namespace zelvano
