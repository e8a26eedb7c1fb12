/*
 * Works out what one escaped reply must yield and builds such replies. expectBootReply strips
 * markers and escapes up to the end byte, and finish then judges the content and removes its CRC
 * if asked. bootReplyWire goes the other way; with the checksum on and enough capacity, its output
 * reads back as the same content. No state is kept between calls.
 */
#include "BootReplyModel.h"

namespace zelvano::fuzz {
namespace {

constexpr std::uint8_t kStx = 0x0F;
constexpr std::uint8_t kEtx = 0x04;
constexpr std::uint8_t kDle = 0x05;
constexpr std::size_t kChecksumBytes = 2;

BootReplyExpectation finish(std::vector<std::uint8_t> content, bool checkChecksum)
{
    // Applies with the checksum check off as well: fewer than two content bytes is a checksum
    // error either way.
    if (content.size() < kChecksumBytes) {
        return {LinkResult::ChecksumError, {}};
    }
    if (!checkChecksum) {
        return {LinkResult::Ok, std::move(content)};
    }
    const std::size_t length = content.size() - kChecksumBytes;
    const unsigned received = content[length] | (content[length + 1] << 8);
    content.resize(length);
    if (received != crc16Xmodem(content)) {
        return {LinkResult::ChecksumError, {}};
    }
    return {LinkResult::Ok, std::move(content)};
}

} // namespace

std::uint16_t crc16Xmodem(std::span<const std::uint8_t> bytes)
{
    // Bits above the low 16 may pile up here; they only move further left, so they never affect
    // the bit 15 test, and the final mask drops them.
    unsigned crc = 0;
    for (const std::uint8_t byte : bytes) {
        crc ^= unsigned{byte} << 8;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000U) != 0 ? (crc << 1) ^ 0x1021U : crc << 1;
        }
    }
    return static_cast<std::uint16_t>(crc & 0xFFFFU);
}

std::vector<std::uint8_t> bootReplyWire(std::span<const std::uint8_t> content)
{
    std::vector<std::uint8_t> data(content.begin(), content.end());
    const std::uint16_t crc = crc16Xmodem(content);
    data.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    data.push_back(static_cast<std::uint8_t>(crc >> 8));
    std::vector<std::uint8_t> wire{kStx};
    for (const std::uint8_t byte : data) {
        // The CRC bytes are escaped too, since either may equal a marker.
        if (byte == kStx || byte == kEtx || byte == kDle) {
            wire.push_back(kDle);
        }
        wire.push_back(byte);
    }
    wire.push_back(kEtx);
    return wire;
}

BootReplyExpectation expectBootReply(std::span<const std::uint8_t> stream, std::size_t capacity,
                                     bool checkChecksum)
{
    // The CRC bytes don't count against the capacity: capacity 8 allows 10 content bytes when they
    // are checked.
    const std::size_t limit = checkChecksum ? capacity + kChecksumBytes : capacity;
    std::vector<std::uint8_t> content;
    for (std::size_t at = 0; at < stream.size(); ++at) {
        std::uint8_t byte = stream[at];
        if (byte == kEtx) {
            return finish(std::move(content), checkChecksum);
        }
        if (byte == kStx) {
            continue;
        }
        if (byte == kDle) {
            if (++at == stream.size()) {
                return {LinkResult::Timeout, {}};
            }
            byte = stream[at];
        }
        content.push_back(byte);
        // Reported at the first byte too many, without waiting for ETX.
        if (content.size() > limit) {
            return {LinkResult::Overflow, {}};
        }
    }
    return {LinkResult::Timeout, {}};
}

} // namespace zelvano::fuzz
