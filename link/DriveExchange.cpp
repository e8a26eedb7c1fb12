#include "DriveExchange.h"

#include "link/Cancellation.h"
#include "link/Clock.h"
#include "link/DriveCommands.h"
#include "link/SerialPort.h"
#include "link/StaleInput.h"

#include <algorithm>

namespace zelvano {

namespace {

// Reply header: command, status, length; the payload starts at this frame position.
constexpr int kHeaderBytes = 3;
constexpr std::size_t kMaxPayload = 255;
constexpr std::size_t kIdentificationChars = 3;

struct ReceiveTarget {
    std::uint8_t& replyCommand;
    std::uint8_t& status;
    std::uint8_t& length;
    std::uint8_t* buffer;
    int capacity;
};

// Puts the byte at frame position p where it belongs: the header fields, then buffer index p - 1.
// False for a byte beyond the capacity, which is not stored.
bool storeReplyByte(const ReceiveTarget& target, int position, std::uint8_t byte)
{
    switch (position) {
    case 0:
        target.replyCommand = byte;
        return true;
    case 1:
        target.status = byte;
        return true;
    case 2:
        target.length = byte;
        return true;
    default:
        if (position > target.capacity) {
            return false;
        }
        target.buffer[position - 1] = byte;
        return true;
    }
}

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

LinkResult DriveExchange::receiveFrame(std::uint8_t& replyCommand, std::uint8_t& status,
                                       std::uint8_t capacity, std::uint8_t& length, std::uint8_t* buffer)
{
    std::fill_n(buffer, capacity, std::uint8_t{0});
    replyCommand = 0;
    status = 0;
    length = 0;
    const ReceiveTarget target{replyCommand, status, length, buffer, capacity};
    const std::int64_t start = m_clock.wholeSeconds();
    int position = 0;
    std::uint8_t sum = 0;
    LinkResult result = LinkResult::Ok;
    for (;;) {
        std::uint8_t byte = 0;
        if (m_port.read(&byte, 1) == 1) {
            // Keep counting an overflowing frame so it still ends on its length; report it then.
            if (!storeReplyByte(target, position, byte)) {
                result = LinkResult::Overflow;
            }
            sum = static_cast<std::uint8_t>(sum + byte);
            ++position;
            if (position > kHeaderBytes + length) {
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

LinkResult DriveExchange::receiveFrame(ReplyFrame& reply, std::uint8_t capacity)
{
    reply = ReplyFrame{};
    return receiveFrame(reply.replyCommand, reply.status, capacity, reply.length, reply.buffer.data());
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

LinkResult DriveExchange::checkHeader(LinkResult received, std::uint8_t command, std::uint8_t replyCommand,
                                      std::uint8_t status)
{
    if (received != LinkResult::Ok) {
        return received;
    }
    if (replyCommand != command::replyTo(command)) {
        return LinkResult::NotTheDrive;
    }
    return status != 0 ? LinkResult::StatusError : LinkResult::Ok;
}

LinkResult DriveExchange::exchange(std::uint8_t command, std::span<const std::uint8_t> payload,
                                   std::uint8_t capacity, ReplyFrame& reply)
{
    const auto length = static_cast<std::uint8_t>(std::min(payload.size(), kMaxPayload));
    sendFrame(command, length, payload.empty() ? nullptr : payload.data());
    const LinkResult received = receiveFrame(reply, capacity);
    m_lastStatus = reply.status;
    return checkHeader(received, command, reply.replyCommand, reply.status);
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
        for (std::size_t k = std::min<std::size_t>(byteCount, 4); k > 0; --k) {
            value = value << 8 | reply.payloadByte(k);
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
    for (std::size_t k = 0; k < kIdentificationChars && reply.payloadByte(k) != 0; ++k) {
        text.push_back(static_cast<char>(reply.payloadByte(k)));
    }
    return text;
}

} // namespace zelvano
