/*
 * Sends a request frame to the drive, collects the reply byte by byte and judges it. exchange ties
 * the steps together: write, receive, check the header, then return or try again. The named
 * requests build a payload and choose whether repeating is allowed. Each try leaves behind what
 * the retry decision reads, such as whether bytes were heard and whether the line floods, so one
 * object serves one exchange at a time. newConnection belongs after each opening of the port, or
 * answers from the previous connection still count.
 */
#include "DriveExchange.h"

#include "link/Cancellation.h"
#include "link/Clock.h"
#include "link/DriveCommands.h"
#include "link/SerialPort.h"
#include "link/StaleInput.h"

#include <algorithm>

namespace zelvano {

namespace {

constexpr std::size_t kMaxPayload = 255;
constexpr std::size_t kIdentificationChars = 3;
constexpr std::int64_t kMillisecondsPerSecond = 1000;
// A request sent again after silence waits a few times as long as the drive's slowest reply in
// this connection, never less than this (a reply of the operating-data block and its request take
// about 12 ms at 19200 baud, an adapter's latency up to 16 ms more), never more than a first try.
constexpr std::int64_t kSilenceRetryLeastMs = 200;
constexpr std::int64_t kSilenceRetryMultiple = 4;
// The rest of a spoilt reply arrives at the wire's pace, in an adapter's bursts; a longer gap ends it.
constexpr int kQuietGapMs = 30;
constexpr std::int64_t kQuietLimitMs = 500;

// A reply that came but came wrong: the drive answered, another try may get it whole.
[[nodiscard]] bool isSpoilt(LinkResult judged, bool heard)
{
    // A time-out counts as spoilt only if bytes arrived before it. A status error is absent
    // because that reply came whole.
    return judged == LinkResult::ChecksumError || judged == LinkResult::Overflow ||
           judged == LinkResult::NotTheDrive || (judged == LinkResult::Timeout && heard);
}

} // namespace

DriveExchange::DriveExchange(SerialPort& port, Clock& clock) : m_port(port), m_clock(clock) {}

void DriveExchange::newConnection()
{
    m_driveAnswered = false;
    // Otherwise a slow reply from the earlier connection would lengthen the silence retries of
    // this one.
    m_slowestReplyMs = 0;
}

int DriveExchange::sendFrame(std::uint8_t command, std::uint8_t length, const std::uint8_t* payload)
{
    (void)writeFrame(command, length, payload);
    // The write result is dropped here; exchange calls writeFrame directly because its retry
    // decision needs it.
    return 0;
}

bool DriveExchange::writeFrame(std::uint8_t command, std::uint8_t length, const std::uint8_t* payload)
{
    m_lastCommand = command;
    m_lastArgument = payload != nullptr && length > 0 ? payload[0] : 0;
    m_port.flush();
    // Has to happen before the first byte goes out: leftovers of an earlier reply would be read as
    // the start of this one.
    m_lineFloods = discardStaleInput(m_port, m_clock, m_cancel) == StaleInput::StillComing;
    std::uint8_t checksum = 0;
    bool taken = true;
    const auto send = [&](std::uint8_t byte) {
        // Subtracting each byte makes the whole frame sum to 0 mod 256. For 0x47, 0x01, 0x14 the
        // bytes add up to 0x5C, the checksum becomes 0xA4, and 0x5C + 0xA4 = 0x100.
        checksum = static_cast<std::uint8_t>(checksum - byte);
        // The write stands before taken so that it still runs after an earlier byte failed;
        // swapped, the short circuit would skip the rest of the frame.
        taken = m_port.write(&byte, 1) == 1 && taken;
    };
    send(command);
    send(length);
    if (payload != nullptr) {
        std::for_each(payload, payload + length, send);
    }
    return m_port.write(&checksum, 1) == 1 && taken;
}

LinkResult DriveExchange::receiveFrame(ReplyFrame& reply, std::uint8_t capacity)
{
    return receive(reply, capacity, 0);
}

LinkResult DriveExchange::receive(ReplyFrame& reply, std::uint8_t capacity, std::int64_t waitMs)
{
    reply = ReplyFrame{};
    // Cleared per receive, so exchange tells silence from a cut-off reply for this try alone.
    m_replyHeard = false;
    const std::int64_t start = m_clock.wholeSeconds();
    const std::int64_t startMs = m_clock.milliseconds();
    const auto timedOut = [&] {
        // A wait of 0 selects the whole-second time-out; a positive one is measured on the steady
        // clock instead.
        return waitMs > 0 ? m_clock.milliseconds() - startMs >= waitMs
                          : m_clock.wholeSeconds() - start >= kReplyTimeoutSeconds;
    };
    std::size_t position = 0;
    std::uint8_t sum = 0;
    LinkResult result = LinkResult::Ok;
    for (;;) {
        std::uint8_t byte = 0;
        if (m_port.read(&byte, 1) == 1) {
            // Keep counting an overflowing frame so it still ends on its length; report it then.
            if (position >= ReplyFrame::kPayloadPosition && position > capacity) {
                // With capacity 8, positions 0 to 8 are kept and position 9 is the first one
                // dropped. Header bytes are stored whatever the capacity, since the length among
                // them decides where the frame ends.
                result = LinkResult::Overflow;
            } else {
                reply.store(position, byte);
            }
            sum = static_cast<std::uint8_t>(sum + byte);
            ++position;
            m_replyHeard = true;
            // position already counts the byte just read, so with a length of 2 the frame ends
            // after two payload bytes and the checksum. The test cannot hold before the length
            // byte has been stored.
            if (position > ReplyFrame::kPayloadPosition + reply.length()) {
                // Noted even when the checksum is wrong or the frame overflowed.
                m_lastStatus = reply.status();
                // An overflow is reported ahead of a bad checksum.
                return result == LinkResult::Ok && sum != 0 ? LinkResult::ChecksumError : result;
            }
        } else if (m_port.gone()) {
            // Asked only when a read brings nothing, so bytes the port still delivers are taken
            // first.
            return LinkResult::LineLost;
        } else if (m_cancel != nullptr && m_cancel->stopNow()) {
            return LinkResult::Cancelled;
        } else {
            waitForReplyBytes();
        }
        // Also checked after a received byte, so a trickle of bytes cannot stretch the wait. A
        // frame completed by that byte has already returned above.
        if (timedOut()) {
            return LinkResult::Timeout;
        }
    }
}

std::int64_t DriveExchange::silenceRetryWaitMs() const
{
    // A slowest reply of 30 ms gives 120, raised to 200; 100 ms gives 400; 1000 ms gives 4000, cut
    // to 3000. With no reply measured yet the result is 200.
    return std::clamp(kSilenceRetryMultiple * m_slowestReplyMs, kSilenceRetryLeastMs,
                      kReplyTimeoutSeconds * kMillisecondsPerSecond);
}

void DriveExchange::dropRestOfReply()
{
    const std::int64_t startMs = m_clock.milliseconds();
    std::uint8_t byte = 0;
    // The outer limit ends the loop on a line that never goes quiet, and a cancel ends it early.
    while (m_clock.milliseconds() - startMs < kQuietLimitMs &&
           !(m_cancel != nullptr && m_cancel->stopNow())) {
        if (m_port.read(&byte, 1) == 1) {
            continue;
        }
        if (!m_port.waitForInput(kQuietGapMs)) {
            return;
        }
    }
}

void DriveExchange::noteRepeat(const RequestRepeat& repeat)
{
    ++m_repeats;
    if (m_repeatSink) {
        m_repeatSink(repeat);
    }
}

// Blocks in the port's wait instead of spinning. A wait that gives up early (a closed or vanished
// port) is made up with a sleep, so a dead line cannot spin a core for the whole time-out either.
void DriveExchange::waitForReplyBytes()
{
    const std::int64_t before = m_clock.milliseconds();
    if (m_port.waitForInput(kInputWaitMs)) {
        return;
    }
    const std::int64_t waitedMs = m_clock.milliseconds() - before;
    // If the port gave up after 4 ms, the remaining 6 ms are slept.
    if (waitedMs < kInputWaitMs) {
        m_clock.sleepMs(static_cast<int>(kInputWaitMs - waitedMs));
    }
}

LinkResult DriveExchange::checkHeader(LinkResult received, std::uint8_t command, const ReplyFrame& reply)
{
    if (received != LinkResult::Ok) {
        return received;
    }
    if (reply.replyCommand() != command::replyTo(command)) {
        return LinkResult::NotTheDrive;
    }
    return reply.status() != 0 ? LinkResult::StatusError : LinkResult::Ok;
}

LinkResult DriveExchange::judge(LinkResult received, std::uint8_t command, const ReplyFrame& reply)
{
    const LinkResult judged = checkHeader(received, command, reply);
    m_driveAnswered = m_driveAnswered || judged == LinkResult::Ok || judged == LinkResult::StatusError;
    return judged;
}

LinkResult DriveExchange::exchange(std::uint8_t command, std::span<const std::uint8_t> payload,
                                   std::uint8_t capacity, ReplyFrame& reply, Asking asking,
                                   std::int64_t firstWaitMs)
{
    // The length travels in a single byte, so 255 is the most a frame can announce.
    const auto length = static_cast<std::uint8_t>(std::min(payload.size(), kMaxPayload));
    std::int64_t waitMs = firstWaitMs;
    for (int attempt = 1;; ++attempt) {
        const std::int64_t sentMs = m_clock.milliseconds();
        const bool taken = writeFrame(command, length, payload.empty() ? nullptr : payload.data());
        const LinkResult received = receive(reply, capacity, waitMs);
        const LinkResult judged = judge(received, command, reply);
        if (judged == LinkResult::Ok || judged == LinkResult::StatusError) {
            // Only whole replies of the drive are measured; a time-out would inflate later waits.
            // The span starts before writeFrame and so includes its discarding of stale input.
            m_slowestReplyMs = std::max(m_slowestReplyMs, m_clock.milliseconds() - sentMs);
        }
        const bool spoilt = isSpoilt(judged, m_replyHeard);
        const bool silence = judged == LinkResult::Timeout && !m_replyHeard;
        // After silence, a port that did not take the request or a drive that has not answered yet
        // in this connection rules out a repeat.
        const bool again = spoilt || (silence && taken && m_driveAnswered);
        // A line flooded by something else is no line a retry could mend.
        if (asking == Asking::Once || attempt >= kRequestTries || !again || m_lineFloods) {
            return judged;
        }
        // Reports the try about to start: the first repeat is number 2 of 3.
        noteRepeat({command, attempt + 1, kRequestTries, judged, silence});
        if (spoilt) {
            // Without this, the tail of the bad reply could run into the next try's reply.
            dropRestOfReply();
        }
        // firstWaitMs holds for the first try only. After a spoilt reply, 0 restores the full
        // time-out.
        waitMs = silence ? silenceRetryWaitMs() : 0;
    }
}

LinkResult DriveExchange::action(std::uint8_t code)
{
    ReplyFrame reply;
    // A spoilt reply leaves open whether the drive has already acted, so repeating another action
    // could carry it out twice. Stop asks for the same end state each time.
    return exchange(command::Action, std::span(&code, 1), kReplyCapacity, reply,
                    code == action::Stop ? Asking::AgainWhenSpoilt : Asking::Once);
}

LinkResult DriveExchange::identify(ReplyFrame& reply, std::int64_t firstWaitMs)
{
    return exchange(command::Identify, {}, kReplyCapacity, reply, Asking::AgainWhenSpoilt, firstWaitMs);
}

LinkResult DriveExchange::getParameterValue(std::uint8_t number, std::size_t byteCount, std::uint32_t& value)
{
    value = 0;
    ReplyFrame reply;
    const LinkResult result = exchange(command::GetParameter, std::span(&number, 1), kReplyCapacity, reply,
                                       Asking::AgainWhenSpoilt);
    if (result == LinkResult::Ok) {
        // The payload repeats the parameter's number; the value follows it.
        constexpr std::size_t kValuePosition = ReplyFrame::kPayloadPosition + 1;
        // Runs from the highest byte down because the value comes low byte first: for 0x2C 0x01 it
        // takes 0x01, then 0x100 | 0x2C = 300. Four bytes fill the 32-bit value.
        for (std::size_t k = std::min<std::size_t>(byteCount, 4); k > 0; --k) {
            value = value << 8 | reply.at(kValuePosition + k - 1);
        }
    }
    return result;
}

LinkResult DriveExchange::getParameter8(std::uint8_t number, std::uint8_t& value)
{
    std::uint32_t wide = 0;
    const LinkResult result = getParameterValue(number, 1, wide);
    value = static_cast<std::uint8_t>(wide);
    return result;
}

LinkResult DriveExchange::getParameter16(std::uint8_t number, std::uint16_t& value)
{
    std::uint32_t wide = 0;
    const LinkResult result = getParameterValue(number, 2, wide);
    value = static_cast<std::uint16_t>(wide);
    return result;
}

LinkResult DriveExchange::getParameter24(std::uint8_t number, std::uint32_t& value)
{
    return getParameterValue(number, 3, value);
}

LinkResult DriveExchange::setParameter8(std::uint8_t number, std::uint8_t value)
{
    const std::array<std::uint8_t, 2> payload = {number, value};
    ReplyFrame reply;
    return exchange(command::SetParameter, payload, kReplyCapacity, reply, Asking::AgainWhenSpoilt);
}

LinkResult DriveExchange::setParameter16(std::uint8_t number, std::uint16_t value)
{
    // Low byte first, matching the reader: 300 goes out as 0x2C, 0x01.
    const std::array<std::uint8_t, 3> payload = {number, static_cast<std::uint8_t>(value & 0xFF),
                                                 static_cast<std::uint8_t>(value >> 8)};
    ReplyFrame reply;
    return exchange(command::SetParameter, payload, kReplyCapacity, reply, Asking::AgainWhenSpoilt);
}

LinkResult DriveExchange::getOperatingData(ReplyFrame& reply)
{
    return exchange(command::GetParameter, kOperatingDataRequest, kOperatingDataCapacity, reply,
                    Asking::AgainWhenSpoilt);
}

LinkResult DriveExchange::endConnection()
{
    ReplyFrame reply;
    // Uses the default Asking::Once, so parting from a silent drive costs one time-out at most.
    return exchange(command::EndConnection, {}, kReplyCapacity, reply);
}

std::string DriveExchange::identificationText(const ReplyFrame& reply)
{
    std::string text;
    for (std::size_t p = ReplyFrame::kPayloadPosition;
         p < ReplyFrame::kPayloadPosition + kIdentificationChars && reply.at(p) != 0; ++p) {
        text.push_back(static_cast<char>(reply.at(p)));
    }
    return text;
}

} // namespace zelvano
