#include "BootloaderPeer.h"

#include "update/Crc16.h"

namespace zelvano::test {
namespace {

constexpr std::uint8_t kStx = 0x0F;
constexpr std::uint8_t kEtx = 0x04;
constexpr std::uint8_t kDle = 0x05;

void appendEscaped(std::vector<std::uint8_t>& wire, std::uint8_t byte)
{
    if (byte == kStx || byte == kEtx || byte == kDle) {
        wire.push_back(kDle);
    }
    wire.push_back(byte);
}

[[nodiscard]] std::uint16_t word(const std::vector<std::uint8_t>& request, std::size_t at)
{
    return static_cast<std::uint16_t>(request[at] | (request[at + 1] << 8));
}

} // namespace

std::vector<std::uint8_t> replyFrame(std::span<const std::uint8_t> content, bool withChecksum)
{
    std::vector<std::uint8_t> wire{kStx};
    Crc16 crc;
    for (const std::uint8_t byte : content) {
        appendEscaped(wire, byte);
        crc.update(byte);
    }
    if (withChecksum) {
        appendEscaped(wire, static_cast<std::uint8_t>(crc.value() & 0xFF));
        appendEscaped(wire, static_cast<std::uint8_t>(crc.value() >> 8));
    }
    wire.push_back(kEtx);
    return wire;
}

BootloaderPeer::BootloaderPeer(FakePort& port, FakeClock& clock) : m_port(port), m_clock(clock)
{
    answer = [this](const std::vector<std::uint8_t>& request) { return defaultAnswer(request); };
    m_port.onByteWritten = [this](std::uint8_t byte) { onByte(byte); };
}

std::vector<std::uint8_t> BootloaderPeer::defaultAnswer(const std::vector<std::uint8_t>& request) const
{
    constexpr std::size_t kAddressedRequest = 7;
    std::vector<std::uint8_t> content;
    // Requests too short to carry an address and a count get the plain acknowledgement.
    const std::uint8_t command =
        request.size() >= kAddressedRequest || request[0] == 0x00 ? request[0] : 0xFF;
    switch (command) {
    case 0x00:
        content = {0x01,
                   0x02,
                   0x03,
                   0x04,
                   0x05,
                   0x06,
                   static_cast<std::uint8_t>(reportedWords & 0xFF),
                   static_cast<std::uint8_t>(reportedWords >> 8)};
        break;
    case 0x01: {
        const std::size_t from = 2 * std::size_t{word(request, 1)};
        content.assign(flash.begin() + static_cast<std::ptrdiff_t>(from),
                       flash.begin() + static_cast<std::ptrdiff_t>(from + 2 * std::size_t{word(request, 5)}));
        break;
    }
    case 0x02:
        for (const std::uint16_t value : verifyChecksums) {
            content.push_back(static_cast<std::uint8_t>(value & 0xFF));
            content.push_back(static_cast<std::uint8_t>(value >> 8));
        }
        return replyFrame(content, false);
    case 0x05: {
        const std::size_t from = word(request, 1);
        content.assign(eeprom.begin() + static_cast<std::ptrdiff_t>(from),
                       eeprom.begin() + static_cast<std::ptrdiff_t>(from + word(request, 5)));
        break;
    }
    default:
        content = {request[0]};
        break;
    }
    return replyFrame(content);
}

void BootloaderPeer::onByte(std::uint8_t byte)
{
    if (m_escaped) {
        m_escaped = false;
        m_frame.push_back(byte);
        return;
    }
    switch (byte) {
    case kStx:
        if (echoes) {
            ++echoesSent;
            send({kStx}, echoDelayMs);
        }
        m_inFrame = true;
        m_frame.clear();
        return;
    case kDle:
        m_escaped = m_inFrame;
        return;
    case kEtx:
        if (m_inFrame) {
            finishFrame();
        }
        return;
    default:
        if (m_inFrame) {
            m_frame.push_back(byte);
        }
        return;
    }
}

void BootloaderPeer::finishFrame()
{
    m_inFrame = false;
    if (m_frame.size() < 3) {
        ++badFrames;
        return;
    }
    const std::vector<std::uint8_t> request(m_frame.begin(), m_frame.end() - 2);
    Crc16 crc;
    crc.update(request.data(), request.size());
    if (crc.value() != word(m_frame, m_frame.size() - 2)) {
        ++badFrames;
        return;
    }
    requests.push_back(request);
    if (request[0] == 0x08) {
        echoes = echoes && !leavesOnRun;
        return;
    }
    if (echoes) {
        send(answer(request), replyDelayMs);
    }
}

void BootloaderPeer::send(const std::vector<std::uint8_t>& bytes, std::int64_t delayMs)
{
    if (delayMs > 0) {
        m_port.queueInputAt(m_clock.nowMs() + delayMs, bytes);
    } else {
        m_port.queueInput(bytes);
    }
}

} // namespace zelvano::test
