// The simulator's two frame parsers on whatever the tool's side of the line may send, against
// models: the application's request frames (command, length, payload, checksum; a pause over
// 100 ms starts a new frame) and the bootloader's framing (STX, DLE escapes, ETX, CRC-16/XMODEM).
// Input: a selector byte; for the application, pairs of (pause in ms, byte); for the bootloader, the
// bytes.

#include "sim/ApplicationFrames.h"
#include "sim/BootloaderFrames.h"
#include "support/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zelvano::fuzz {
namespace {

// A pause of exactly 100 ms still continues the frame; only a longer one drops what has been
// gathered.
constexpr std::int64_t kFrameGapMs = 100;
// Counts content bytes after unescaping, the two CRC bytes included, so command and payload
// together can reach 598.
constexpr std::size_t kMaxContent = 600;

// The defaults mean that a byte completes nothing and is not echoed; command, payload and intact
// matter only when frame is true.
struct Expected {
    bool frame = false;
    bool echo = false;
    std::uint8_t command = 0;
    std::vector<std::uint8_t> payload;
    bool intact = false;
};

void checkRequest(const SimulatedRequest& request, const Expected& expected)
{
    check(request.command == expected.command, "command");
    check(request.payload == expected.payload, "payload");
    check(request.intact == expected.intact, "intact");
}

void checkApplication(std::span<const std::uint8_t> input)
{
    sim::ApplicationFrameParser parser;
    std::vector<std::uint8_t> frame;
    sim::SimTime at{};
    sim::SimTime last{};
    // Steps by whole pairs, so an odd byte at the end of the input is left out.
    for (std::size_t i = 0; i + 1 < input.size(); i += 2) {
        at += std::chrono::milliseconds(input[i]);
        const std::uint8_t byte = input[i + 1];
        // Measured from the previous byte, not from the frame's start, and tested before the new
        // byte is stored, so that byte becomes the first of a new frame.
        if (!frame.empty() && at - last > std::chrono::milliseconds(kFrameGapMs)) {
            frame.clear();
        }
        last = at;
        frame.push_back(byte);
        Expected expected;
        // The size test comes first so that frame[1] is read only once it exists. For 10 00 F0 the
        // length byte is 0, the frame is complete at 3 bytes, and the sum 0x100 is 0 mod 256, so
        // it is intact with an empty payload.
        if (frame.size() >= 3 && frame.size() == std::size_t{frame[1]} + 3) {
            unsigned sum = 0;
            for (const std::uint8_t b : frame) {
                sum += b;
            }
            // A wrong checksum still completes the frame; it only clears intact. The payload
            // leaves out command, length and checksum.
            expected = {true, false, frame[0], {frame.begin() + 2, frame.end() - 1}, (sum & 0xFF) == 0};
            frame.clear();
        }
        // Fed on every byte, so the parser has to report a frame on the same byte as the model,
        // neither earlier nor later.
        const std::optional<SimulatedRequest> request = parser.feed(byte, at);
        check(request.has_value() == expected.frame, "application frame complete");
        if (request) {
            check(request->mode == DriveMode::Application, "mode");
            checkRequest(*request, expected);
        }
    }
}

std::uint16_t xmodem(std::span<const std::uint8_t> bytes)
{
    std::uint16_t crc = 0;
    for (const std::uint8_t byte : bytes) {
        crc = static_cast<std::uint16_t>(crc ^ (byte << 8));
        for (int bit = 0; bit < 8; ++bit) {
            // The cast drops the bit shifted out of the 16-bit register, which was tested before
            // the shift.
            crc = static_cast<std::uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1);
        }
    }
    return crc;
}

// The bootloader's side: every unescaped STX (re)starts a frame and is echoed; bytes outside a
// frame and a 0x0D before a frame's first content byte are ignored; content beyond the limit drops
// the frame.
class BootloaderModel {
public:
    Expected feed(std::uint8_t byte)
    {
        // Comes before every other test, so that an escaped STX, ETX, DLE or 0x0D is stored as
        // content. The flag is set only inside a frame, so the stored byte belongs to one.
        if (m_escaped) {
            m_escaped = false;
            store(byte);
            return {};
        }
        if (byte == sim::kIgnoredByte && !(m_inFrame && !m_content.empty())) {
            return {};
        }
        // Also applies in the middle of a frame: the content gathered so far is lost and the frame
        // begins anew.
        if (byte == sim::kStx) {
            m_inFrame = true;
            m_content.clear();
            return {false, true, 0, {}, false};
        }
        if (!m_inFrame) {
            return {};
        }
        if (byte == sim::kDle) {
            m_escaped = true;
            return {};
        }
        if (byte != sim::kEtx) {
            store(byte);
            return {};
        }
        m_inFrame = false;
        const std::vector<std::uint8_t> content = std::move(m_content);
        // A moved-from vector has no guaranteed content, so it is cleared before the next frame
        // uses it.
        m_content.clear();
        if (content.empty()) {
            return {};
        }
        Expected expected{true, false, content[0], {}, false};
        // The last two bytes are the CRC only if something precedes them. Five content bytes give
        // requestBytes 3: the command, two payload bytes, then the CRC at 3 and 4. With one or two
        // bytes all of them count as request, and the frame is never intact.
        const std::size_t requestBytes = content.size() > 2 ? content.size() - 2 : content.size();
        expected.payload.assign(content.begin() + 1,
                                content.begin() + static_cast<std::ptrdiff_t>(requestBytes));
        if (content.size() > 2) {
            // The CRC arrives low byte first.
            const unsigned received = content[requestBytes] | content[requestBytes + 1] << 8;
            expected.intact = received == xmodem(std::span(content).first(requestBytes));
        }
        return expected;
    }

private:
    void store(std::uint8_t byte)
    {
        // The 601st byte abandons the frame, and the bytes after it are ignored until the next
        // unescaped STX.
        if (m_content.size() >= kMaxContent) {
            m_inFrame = false;
            m_content.clear();
            return;
        }
        m_content.push_back(byte);
    }

    bool m_inFrame = false;
    bool m_escaped = false;
    std::vector<std::uint8_t> m_content;
};

void checkBootloader(std::span<const std::uint8_t> input)
{
    sim::BootloaderFrameParser parser;
    BootloaderModel model;
    for (const std::uint8_t byte : input) {
        const Expected expected = model.feed(byte);
        const sim::BootloaderEvent event = parser.feed(byte);
        // Echo and frame are compared on every byte, so an event the model does not expect fails
        // as well as a missing one.
        check((event.kind == sim::BootloaderEvent::Kind::Echo) == expected.echo, "echo");
        check((event.kind == sim::BootloaderEvent::Kind::Frame) == expected.frame,
              "bootloader frame complete");
        if (event.kind == sim::BootloaderEvent::Kind::Frame) {
            check(event.request.mode == DriveMode::Bootloader, "mode");
            checkRequest(event.request, expected);
        }
    }
}

} // namespace
} // namespace zelvano::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zelvano::fuzz;
    if (size < 1) {
        return 0;
    }
    const std::span<const std::uint8_t> input(data + 1, size - 1);
    // An even selector picks the application parser, an odd one the bootloader's.
    if (data[0] % 2 == 0) {
        checkApplication(input);
    } else {
        checkBootloader(input);
    }
    return 0;
}
