/*
 * Decodes the bootloader's escaped framing byte by byte and encodes replies in the same framing.
 * feed moves through the stages and gathers unescaped content in m_content; an ETX leads to
 * finishFrame, which splits off and checks the CRC. For replies the checksum has to be appended
 * before encoding, because its bytes may need escaping too.
 */
#include "sim/BootloaderFrames.h"

#include "update/Crc16.h"

namespace zelvano::sim {

namespace {

constexpr std::size_t kChecksumBytes = 2;

bool needsEscape(std::uint8_t byte)
{
    return byte == kStx || byte == kEtx || byte == kDle;
}

void putEscaped(std::vector<std::uint8_t>& frame, std::uint8_t byte)
{
    if (needsEscape(byte)) {
        frame.push_back(kDle);
    }
    frame.push_back(byte);
}

} // namespace

void BootloaderFrameParser::reset()
{
    m_stage = Stage::Outside;
    m_content.clear();
}

void BootloaderFrameParser::store(std::uint8_t byte)
{
    // A byte beyond the limit discards the whole frame, and what follows is ignored until the next
    // STX.
    if (m_content.size() >= kMaxContent) {
        reset();
        return;
    }
    m_content.push_back(byte);
    m_stage = Stage::Inside;
}

BootloaderEvent BootloaderFrameParser::feed(std::uint8_t byte)
{
    // Tested before the control bytes, so that an escaped 0x04 is stored as data and does not end
    // the frame.
    if (m_stage == Stage::Escaped) {
        store(byte);
        return {};
    }
    // Data bytes 0x0D travel unescaped, so only one outside a frame's content is the tool's filler.
    if (byte == kIgnoredByte && m_stage != Stage::Inside) {
        return {};
    }
    // An unescaped STX restarts the frame even in the middle of content, dropping what was
    // gathered.
    if (byte == kStx) {
        m_content.clear();
        m_stage = Stage::Started;
        return {BootloaderEvent::Kind::Echo, {}};
    }
    if (m_stage == Stage::Outside) {
        return {};
    }
    if (byte == kDle) {
        m_stage = Stage::Escaped;
        return {};
    }
    if (byte == kEtx) {
        return finishFrame();
    }
    store(byte);
    return {};
}

BootloaderEvent BootloaderFrameParser::finishFrame()
{
    BootloaderEvent event{BootloaderEvent::Kind::Frame, {}};
    event.request.mode = DriveMode::Bootloader;
    // Taken out before reset(), which clears m_content.
    const std::vector<std::uint8_t> content = std::move(m_content);
    reset();
    if (content.empty()) {
        return {};
    }
    event.request.command = content[0];
    // One or two bytes leave no room for a command and a CRC, so no checksum is looked for.
    if (content.size() <= kChecksumBytes) {
        event.request.payload.assign(content.begin() + 1, content.end());
        return event;
    }
    // Of 5 content bytes, 3 are the request; index 3 holds the CRC's low byte and index 4 its high
    // byte.
    const std::size_t requestBytes = content.size() - kChecksumBytes;
    Crc16 crc;
    crc.update(content.data(), requestBytes);
    const auto received =
        static_cast<std::uint16_t>(content[requestBytes] | (content[requestBytes + 1] << 8));
    event.request.payload.assign(content.begin() + 1,
                                 content.begin() + static_cast<std::ptrdiff_t>(requestBytes));
    event.request.intact = received == crc.value();
    return event;
}

std::vector<std::uint8_t> encodeBootloaderFrame(std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint8_t> frame{kStx};
    // The bytes 04 10 become 0F 05 04 10 04.
    for (const std::uint8_t byte : bytes) {
        putEscaped(frame, byte);
    }
    frame.push_back(kEtx);
    return frame;
}

void appendBootloaderChecksum(std::vector<std::uint8_t>& content)
{
    Crc16 crc;
    crc.update(content.data(), content.size());
    content.push_back(static_cast<std::uint8_t>(crc.value() & 0xFF));
    content.push_back(static_cast<std::uint8_t>(crc.value() >> 8));
}

} // namespace zelvano::sim
