// The bootloader's replies on whatever a line may deliver: receiveReply with any capacity and both
// checksum modes, the info reply behind readBootloaderInfo and the verify reply behind verifyFlash.
// Input: the operation (low two bits), three 16-bit little-endian settings A, B and C, then the
// bytes on the line. Each request gets one reply from the line, so the link makes one try
// (its retries are the bootloader link's tests' to check).
//   0, 1: receiveReply with checksum (0) or without (1) into A mod 8192 bytes.
//   2:    readBootloaderInfo after a good info reply reporting 32 * (1 + A mod 256) words.
//   3:    verifyFlash from word B for C blocks into A mod 8192 bytes.

#include "support/BootReplyModel.h"
#include "support/FuzzCheck.h"
#include "support/StreamClock.h"
#include "support/StreamPort.h"
#include "update/BootFrames.h"
#include "update/BootloaderLink.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zelvano::fuzz {
namespace {

constexpr std::size_t kSettingsBytes = 7;
constexpr std::size_t kCapacityModulus = 8192;
constexpr std::size_t kInfoCapacity = 255;
constexpr std::size_t kInfoWordsAt = 6;
constexpr std::uint8_t kInfoAbandon = 0x0D;
constexpr std::uint8_t kUnset = 0xA5;

enum class Operation { ReplyWithChecksum, ReplyWithoutChecksum, Info, Verify };

struct Settings {
    Operation operation;
    std::uint16_t a;
    std::uint16_t b;
    std::uint16_t c;
};

// The buffer a receive must leave: the content at its start, zero behind it.
bool holdsExactly(const std::vector<std::uint8_t>& buffer, const std::vector<std::uint8_t>& content)
{
    return content.size() <= buffer.size() && std::equal(content.begin(), content.end(), buffer.begin()) &&
           std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(content.size()), buffer.end(),
                       [](std::uint8_t byte) { return byte == 0; });
}

void fuzzReceiveReply(std::span<const std::uint8_t> stream, std::size_t capacity, bool checkChecksum)
{
    StreamClock clock;
    StreamPort port(clock);
    port.serveNow(stream);
    BootFrames frames(port, clock);
    std::vector<std::uint8_t> buffer(capacity, kUnset);
    std::size_t length = kUnset;
    const LinkResult result = frames.receiveReply(buffer, length, checkChecksum);
    const BootReplyExpectation expected = expectBootReply(stream, capacity, checkChecksum);
    check(result == expected.result, "receiveReply result");
    check(length == expected.content.size(), "receiveReply length");
    check(holdsExactly(buffer, expected.content), "receiveReply buffer");
}

std::vector<std::uint8_t> goodInfoReply(unsigned words)
{
    const std::array<std::uint8_t, 8> content{
        1, 2, 3, 4, 5, 6, static_cast<std::uint8_t>(words & 0xFF), static_cast<std::uint8_t>(words >> 8)};
    return bootReplyWire(content);
}

bool isWholeApplicationArea(unsigned words)
{
    constexpr unsigned kBlock = 32;
    constexpr unsigned kWholeFlash = 8192;
    return words != 0 && words <= kWholeFlash && words % kBlock == 0;
}

void fuzzInfo(std::span<const std::uint8_t> stream, std::uint16_t before)
{
    const unsigned knownWords = 32U * (1U + before % 256U);
    StreamClock clock;
    StreamPort port(clock);
    const std::vector<std::uint8_t> first = goodInfoReply(knownWords);
    port.serveOnRequest(first);
    port.serveOnRequest(stream);
    BootloaderLink link(port, clock);
    link.setTries(1);
    check(link.readBootloaderInfo() == LinkResult::Ok && link.applicationWords() == knownWords,
          "good info reply");

    const LinkResult result = link.readBootloaderInfo();
    const BootReplyExpectation reply = expectBootReply(stream, kInfoCapacity, true);
    const bool longEnough = reply.content.size() >= kInfoWordsAt + 2;
    const unsigned words =
        longEnough ? reply.content[kInfoWordsAt] | (reply.content[kInfoWordsAt + 1] << 8) : 0;
    const bool accepted = reply.result == LinkResult::Ok && longEnough && isWholeApplicationArea(words);
    const LinkResult expected =
        accepted || reply.result != LinkResult::Ok ? reply.result : LinkResult::Refused;
    check(result == expected, "readBootloaderInfo result");
    check(link.applicationWords() == (accepted ? words : knownWords), "applicationWords after an info reply");
    check(accepted || port.written().back() == kInfoAbandon, "a failed info request is abandoned");
}

void fuzzVerify(std::span<const std::uint8_t> stream, std::size_t capacity, std::uint16_t wordAddress,
                std::uint16_t blocks)
{
    StreamClock clock;
    StreamPort port(clock);
    port.serveOnRequest(stream);
    BootloaderLink link(port, clock);
    link.setTries(1);
    std::vector<std::uint8_t> buffer(capacity, kUnset);
    const LinkResult result = link.verifyFlash(wordAddress, blocks, buffer);
    const std::size_t wanted = 2 * std::size_t{blocks};
    if (capacity < wanted) {
        check(result == LinkResult::Refused && port.written().empty(),
              "verify into a short buffer sends nothing");
        return;
    }
    const BootReplyExpectation reply = expectBootReply(stream, capacity, false);
    const LinkResult expected =
        reply.result == LinkResult::Ok && reply.content.size() != wanted ? LinkResult::Refused : reply.result;
    check(result == expected, "verifyFlash result");
    check(holdsExactly(buffer, reply.content), "verifyFlash buffer");
}

Settings readSettings(const std::uint8_t* data)
{
    const auto word = [data](std::size_t at) {
        return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
    };
    return {static_cast<Operation>(data[0] & 3), word(1), word(3), word(5)};
}

} // namespace
} // namespace zelvano::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zelvano::fuzz;
    if (size < kSettingsBytes) {
        return 0;
    }
    const Settings settings = readSettings(data);
    const std::span<const std::uint8_t> stream(data + kSettingsBytes, size - kSettingsBytes);
    const std::size_t capacity = settings.a % kCapacityModulus;
    switch (settings.operation) {
    case Operation::ReplyWithChecksum:
    case Operation::ReplyWithoutChecksum:
        fuzzReceiveReply(stream, capacity, settings.operation == Operation::ReplyWithChecksum);
        break;
    case Operation::Info:
        fuzzInfo(stream, settings.a);
        break;
    case Operation::Verify:
        fuzzVerify(stream, capacity, settings.b, settings.c);
        break;
    }
    return 0;
}
