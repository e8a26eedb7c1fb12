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

} // namespace

DriveExchange::DriveExchange(SerialPort& port, Clock& clock) : m_port(port), m_clock(clock) {}

int DriveExchange::sendFrame(std::uint8_t command, std::uint8_t length, const std::uint8_t* payload)
{
    m_port.flush();
    m_lineFloods = discardStaleInput(m_port, m_clock, m_cancel) == StaleInput::StillComing;
    std::uint8_t checksum = 0;
    const auto send = [&](std::uint8_t byte) {
        checksum = static_cast<std::uint8_t>(checksum - byte);
        m_port.write(&byte, 1);
    };
    send(command);
    send(length);
    if (payload != nullptr) {
        std::for_each(payload, payload + length, send);
    }
    m_port.write(&checksum, 1);
    return 0;
}

LinkResult DriveExchange::receiveFrame(ReplyFrame& reply, std::uint8_t capacity)
{
    reply = ReplyFrame{};
    const std::int64_t start = m_clock.wholeSeconds();
    std::size_t position = 0;
    std::uint8_t sum = 0;
    LinkResult result = LinkResult::Ok;
    for (;;) {
        std::uint8_t byte = 0;
        if (m_port.read(&byte, 1) == 1) {
            // Keep counting an overflowing frame so it still ends on its length; report it then.
            if (position >= ReplyFrame::kPayloadPosition && position > capacity) {
                result = LinkResult::Overflow;
            } else {
                reply.store(position, byte);
            }
            sum = static_cast<std::uint8_t>(sum + byte);
            ++position;
            if (position > ReplyFrame::kPayloadPosition + reply.length()) {
                return result == LinkResult::Ok && sum != 0 ? LinkResult::ChecksumError : result;
            }
        } else if (m_cancel != nullptr && m_cancel->stopNow()) {
            return LinkResult::Cancelled;
        } else {
            waitForReplyBytes();
        }
        if (m_clock.wholeSeconds() - start >= kReplyTimeoutSeconds) {
            return LinkResult::Timeout;
        }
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

LinkResult DriveExchange::exchange(std::uint8_t command, std::span<const std::uint8_t> payload,
                                   std::uint8_t capacity, ReplyFrame& reply)
{
    const auto length = static_cast<std::uint8_t>(std::min(payload.size(), kMaxPayload));
    sendFrame(command, length, payload.empty() ? nullptr : payload.data());
    const LinkResult received = receiveFrame(reply, capacity);
    m_lastStatus = reply.status();
    return checkHeader(received, command, reply);
}

LinkResult DriveExchange::action(std::uint8_t code)
{
    ReplyFrame reply;
    return exchange(command::Action, std::span(&code, 1), kReplyCapacity, reply);
}

LinkResult DriveExchange::identify(ReplyFrame& reply)
{
    return exchange(command::Identify, {}, kReplyCapacity, reply);
}

LinkResult DriveExchange::getParameterValue(std::uint8_t number, std::size_t byteCount, std::uint32_t& value)
{
    value = 0;
    ReplyFrame reply;
    const LinkResult result = exchange(command::GetParameter, std::span(&number, 1), kReplyCapacity, reply);
    if (result == LinkResult::Ok) {
        // The payload repeats the parameter's number; the value follows it.
        constexpr std::size_t kValuePosition = ReplyFrame::kPayloadPosition + 1;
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
    return exchange(command::SetParameter, payload, kReplyCapacity, reply);
}

LinkResult DriveExchange::setParameter16(std::uint8_t number, std::uint16_t value)
{
    const std::array<std::uint8_t, 3> payload = {number, static_cast<std::uint8_t>(value & 0xFF),
                                                 static_cast<std::uint8_t>(value >> 8)};
    ReplyFrame reply;
    return exchange(command::SetParameter, payload, kReplyCapacity, reply);
}

LinkResult DriveExchange::getOperatingData(ReplyFrame& reply)
{
    return exchange(command::GetParameter, kOperatingDataRequest, kOperatingDataCapacity, reply);
}

LinkResult DriveExchange::endConnection()
{
    ReplyFrame reply;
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
