/*
 * Answers bootloader commands by reading and changing m_memory. respond picks the handler from
 * kCommands once the payload is long enough, the handler checks its own address range and returns
 * an Outcome, and encode turns that into a framed reply. An Outcome left without content is a
 * refusal and goes out as an empty frame, STX and ETX alone. Busy times and mode changes are
 * passed along in the Response beside the bytes.
 */
#include "sim/BootloaderResponder.h"

#include "sim/BootloaderFrames.h"
#include "update/ApplicationWords.h"

#include <algorithm>

namespace zelvano::sim {

namespace {

// Payload offsets after the command byte: address (2 bytes LE), two zero bytes, then the arguments.
constexpr std::size_t kAddress = 0;
constexpr std::size_t kArguments = 4;
constexpr std::size_t kCountedPayload = kArguments + 2;

constexpr std::uint16_t kBootloaderVersion = 0x0102;
constexpr std::uint8_t kCorruption = 0x01;

// Reads the low byte first, so 34 12 gives 0x1234. There is no bounds check: the handlers rely on
// the minimum payload in kCommands.
std::uint32_t wordAt(const std::vector<std::uint8_t>& payload, std::size_t offset)
{
    return static_cast<std::uint32_t>(payload[offset] | (payload[offset + 1] << 8));
}

void putWord(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

} // namespace

// Command code, fewest payload bytes, handler. The minimum must cover every fixed offset the
// handler reads; a longer payload passes here, and the two write handlers compare the data length
// themselves.
const std::array<BootloaderResponder::CommandEntry, 8> BootloaderResponder::kCommands{{
    {0x00, 0, &BootloaderResponder::info},
    {0x01, kCountedPayload, &BootloaderResponder::readFlash},
    {0x02, kCountedPayload, &BootloaderResponder::verifyFlash},
    {0x03, kArguments + 1, &BootloaderResponder::eraseFlash},
    {0x04, kArguments + 1, &BootloaderResponder::writeFlash},
    {0x05, kCountedPayload, &BootloaderResponder::readEeprom},
    {0x06, kCountedPayload, &BootloaderResponder::writeEeprom},
    {0x08, 0, &BootloaderResponder::runApplication},
}};

std::optional<Response> BootloaderResponder::respond(const SimulatedRequest& request, bool corrupt)
{
    if (!request.intact || m_faults.bootloaderSilent) {
        return std::nullopt;
    }
    const auto* entry = std::find_if(kCommands.begin(), kCommands.end(), [&request](const CommandEntry& e) {
        return e.command == request.command;
    });
    Outcome outcome;
    // An unknown command or a payload that is too short leaves the Outcome as it was created, so
    // the tool gets an empty frame instead of silence.
    if (entry != kCommands.end() && request.payload.size() >= entry->minPayload) {
        outcome = (this->*entry->handler)(request.payload);
    }
    if (outcome.silent) {
        return Response{{}, outcome.busy, outcome.switchTo};
    }
    return encode(std::move(outcome), corrupt);
}

Response BootloaderResponder::encode(Outcome outcome, bool corrupt) const
{
    if (!outcome.content) {
        return Response{encodeBootloaderFrame({}), outcome.busy, outcome.switchTo};
    }
    std::vector<std::uint8_t> content = std::move(*outcome.content);
    // Noted before the checksum is added: a read of 0 words has only CRC bytes to send, and
    // corrupt leaves those alone.
    const bool corruptible = !content.empty();
    if (outcome.withChecksum) {
        appendBootloaderChecksum(content);
        if (m_faults.bootloaderCrcErrors) {
            content.back() ^= kCorruption;
        }
    }
    // Done after the CRC was computed, so the checksum no longer fits the content. A verify reply
    // has no CRC; there the first block's sum is altered.
    if (corrupt && corruptible) {
        content.front() ^= kCorruption;
    }
    return Response{encodeBootloaderFrame(content), outcome.busy, outcome.switchTo};
}

BootloaderResponder::Outcome BootloaderResponder::replyWith(std::vector<std::uint8_t> content,
                                                            std::chrono::microseconds busy)
{
    Outcome outcome;
    outcome.content = std::move(content);
    outcome.busy = busy;
    return outcome;
}

bool BootloaderResponder::insideApplication(std::uint32_t address, std::uint32_t words) const
{
    const std::uint32_t top = std::min<std::uint32_t>(m_memory.applicationWords, kFlashWords);
    // Subtracting, after address < top is known, avoids the overflow that address + words could
    // have. With top 1000 and address 990, 10 words fit and 11 do not. Zero words pass at any
    // address below top.
    return address < top && words <= top - address;
}

BootloaderResponder::Outcome BootloaderResponder::info(const std::vector<std::uint8_t>&)
{
    std::vector<std::uint8_t> content{0x00};
    putWord(content, kFlashWords);
    putWord(content, kBootloaderVersion);
    // The highest EEPROM address is sent, not the size: a size of 256 would not fit in one byte,
    // 255 does.
    content.push_back(static_cast<std::uint8_t>(EepromImage::kSize - 1));
    putWord(content, m_memory.applicationWords);
    return replyWith(content);
}

BootloaderResponder::Outcome BootloaderResponder::readFlash(const std::vector<std::uint8_t>& payload)
{
    const std::uint32_t address = wordAt(payload, kAddress);
    const std::uint32_t words = wordAt(payload, kArguments);
    if (!insideApplication(address, words)) {
        return Outcome{};
    }
    // Addresses count words of two bytes: 8 words from address 16 are the bytes 32 to 47.
    const auto first = m_memory.flash.bytes.begin() + 2 * address;
    return replyWith(std::vector<std::uint8_t>(first, first + 2 * words));
}

BootloaderResponder::Outcome BootloaderResponder::verifyFlash(const std::vector<std::uint8_t>& payload)
{
    const std::uint32_t address = wordAt(payload, kAddress);
    const std::uint32_t blocks = wordAt(payload, kArguments);
    // The request counts blocks, while the range check needs words.
    if (!insideApplication(address, blocks * kBlockWords)) {
        return Outcome{};
    }
    std::vector<std::uint16_t> sums = m_memory.blockChecksums(address, blocks);
    // Only the last block's sum is changed, so the blocks before it still compare as equal.
    if (m_faults.verifyMismatch && !sums.empty()) {
        ++sums.back();
    }
    std::vector<std::uint8_t> content;
    for (const std::uint16_t sum : sums) {
        putWord(content, sum);
    }
    Outcome outcome = replyWith(content);
    // Block sums go out without a CRC of their own, so encode must not append one.
    outcome.withChecksum = false;
    return outcome;
}

BootloaderResponder::Outcome BootloaderResponder::eraseFlash(const std::vector<std::uint8_t>& payload)
{
    const std::uint32_t address = wordAt(payload, kAddress);
    // Rounds down to the start of the block: with blocks of 512 words, address 700 erases from
    // 512.
    const std::uint32_t block = address - address % kBlockWords;
    if (!insideApplication(block, kBlockWords)) {
        return Outcome{};
    }
    // The fault names a block by its start address. The reply still reports success after the
    // usual erase time, so the kept block shows only when the flash is read or verified.
    if (m_faults.eraseKeepsBlock != block) {
        m_memory.eraseBlock(block);
    }
    return replyWith({0x03}, m_timings.eraseBlock);
}

BootloaderResponder::Outcome BootloaderResponder::writeFlash(const std::vector<std::uint8_t>& payload)
{
    const std::uint32_t address = wordAt(payload, kAddress);
    // The block count is a single byte here, unlike the two bytes in verifyFlash, and the data
    // follows it directly at offset 5.
    const std::uint32_t blocks = payload[kArguments];
    const std::size_t dataBytes = payload.size() - kArguments - 1;
    // The data length must match exactly, because programWords is given just a pointer and a word
    // count.
    if (blocks == 0 || dataBytes != blocks * kBlockBytes ||
        !insideApplication(address, blocks * kBlockWords)) {
        return Outcome{};
    }
    m_memory.programWords(address, payload.data() + kArguments + 1, blocks * kBlockWords);
    return replyWith({0x04}, m_timings.writeBlock * blocks);
}

BootloaderResponder::Outcome BootloaderResponder::readEeprom(const std::vector<std::uint8_t>& payload)
{
    const std::uint32_t address = wordAt(payload, kAddress);
    const std::uint32_t count = wordAt(payload, kArguments);
    // EEPROM addresses and counts are in bytes, so nothing is doubled here.
    if (address >= EepromImage::kSize || count > EepromImage::kSize - address) {
        return Outcome{};
    }
    const auto first = m_memory.eeprom.bytes.begin() + address;
    return replyWith(std::vector<std::uint8_t>(first, first + count));
}

BootloaderResponder::Outcome BootloaderResponder::writeEeprom(const std::vector<std::uint8_t>& payload)
{
    const std::uint32_t address = wordAt(payload, kAddress);
    const std::uint32_t count = wordAt(payload, kArguments);
    // Cannot wrap below zero, since kCommands demands at least kCountedPayload bytes for this
    // command.
    const std::size_t dataBytes = payload.size() - kCountedPayload;
    if (address >= EepromImage::kSize || count > EepromImage::kSize - address || dataBytes != count) {
        return Outcome{};
    }
    std::copy_n(payload.begin() + kCountedPayload, count, m_memory.eeprom.bytes.begin() + address);
    // The flaw strikes only when this write covers its address: for flaw 20, a write of 16 bytes
    // from 16 does. The cell is then one higher than written while the reply reports success, so
    // it takes a read-back to notice.
    if (const std::optional<std::uint8_t> flaw = m_faults.eepromWriteFlaw;
        flaw && *flaw >= address && *flaw < address + count) {
        ++m_memory.eeprom.bytes[*flaw];
    }
    return replyWith({0x06}, m_timings.eepromChunk);
}

BootloaderResponder::Outcome BootloaderResponder::runApplication(const std::vector<std::uint8_t>&)
{
    Outcome outcome;
    outcome.silent = true;
    // No reply is sent in either case. Without an application in memory no mode change is
    // requested.
    if (m_memory.holdsApplication()) {
        outcome.switchTo = DriveMode::Application;
    }
    return outcome;
}

} // namespace zelvano::sim
