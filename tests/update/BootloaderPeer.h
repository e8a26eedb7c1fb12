#pragma once

#include "support/FakeClock.h"
#include "support/FakePort.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace zelvano::test {

// The wire form of a bootloader reply: STX, escaped content, the escaped CRC-16/XMODEM of the
// content (low byte first) unless withChecksum is off, ETX.
[[nodiscard]] std::vector<std::uint8_t> replyFrame(std::span<const std::uint8_t> content,
                                                   bool withChecksum = true);

// A scripted bootloader behind a FakePort: it echoes every STX (after echoDelayMs), decodes the
// request frames written to the port, keeps them, and queues the wire bytes that answer returns
// (after replyDelayMs). After a run command it falls silent, like a started application.
class BootloaderPeer {
public:
    using Answer = std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>& request)>;

    BootloaderPeer(FakePort& port, FakeClock& clock);

    // The default answer: an info reply reporting reportedWords, read replies from flash and
    // eeprom, a verify reply of verifyChecksums (no checksum), and a one-byte reply otherwise.
    [[nodiscard]] std::vector<std::uint8_t> defaultAnswer(const std::vector<std::uint8_t>& request) const;

    Answer answer;
    bool echoes = true;
    bool leavesOnRun = true;
    std::int64_t echoDelayMs = 0;
    std::int64_t replyDelayMs = 0;
    std::uint16_t reportedWords = 8192;
    std::vector<std::uint8_t> flash = std::vector<std::uint8_t>(16384, 0xFF);
    std::vector<std::uint8_t> eeprom = std::vector<std::uint8_t>(256, 0xFF);
    std::vector<std::uint16_t> verifyChecksums;

    // Decoded requests (checksum removed) in order, and frames whose checksum did not match.
    std::vector<std::vector<std::uint8_t>> requests;
    int badFrames = 0;
    int echoesSent = 0;

private:
    void onByte(std::uint8_t byte);
    void finishFrame();
    void send(const std::vector<std::uint8_t>& bytes, std::int64_t delayMs);

    FakePort& m_port;
    FakeClock& m_clock;
    bool m_inFrame = false;
    bool m_escaped = false;
    std::vector<std::uint8_t> m_frame;
};

} // namespace zelvano::test
