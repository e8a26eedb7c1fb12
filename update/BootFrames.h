#pragma once

#include "link/Cancellation.h"
#include "link/Clock.h"
#include "link/LinkResult.h"
#include "link/SerialPort.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>

namespace zelvano {

// Control bytes of the bootloader's frames.
inline constexpr std::uint8_t STX = 0x0F; // starts a frame; sent alone to synchronise, echoed
inline constexpr std::uint8_t ETX = 0x04; // ends a frame
inline constexpr std::uint8_t DLE = 0x05; // the byte after it is data, whatever its value

// The first byte of every request. 0x07 is not used.
enum class BootCommand : std::uint8_t {
    ReadInfo = 0x00,
    ReadFlash = 0x01,
    VerifyFlash = 0x02,
    EraseFlash = 0x03,
    WriteFlash = 0x04,
    ReadEeprom = 0x05,
    WriteEeprom = 0x06,
    RunApplication = 0x08,
};

// How long a request waits for the bootloader's echo before it gives up. A retry follows a try
// whose synchronisation the drive answered a moment ago: a drive that still runs echoes within a
// few byte times, so one that stays quiet is taken as gone at once rather than after 5 seconds.
enum class SyncWait { Full, Brief };

// The frames of the drive's bootloader: STX, escaped content, its escaped CRC-16/XMODEM (low byte
// first), ETX. The program always asks; every request is answered by at most one reply.
class BootFrames {
public:
    BootFrames(SerialPort& port, Clock& clock) : m_port(port), m_clock(clock) {}

    // How long a reply is waited for, in whole seconds.
    static constexpr std::chrono::seconds kReplyTimeout{5};

    // Requests and waits give up with LinkResult::Cancelled once this says stop; none by default.
    void setCancel(ChainCancel* cancel) { m_cancel = cancel; }
    // A shorter wait for replies than kReplyTimeout, for a mere question whether a bootloader is there.
    void setReplyTimeout(std::chrono::seconds timeout) { m_replyTimeout = timeout; }

    // Drops stale input, flushes, synchronises with STX until the bootloader echoes one (waiting a
    // few byte times for each echo, at most 5 whole seconds in all), then sends the frame. Brief
    // first lets the rest of a reply cut short arrive and drops it, where a reply came, then gives
    // the echo three STX bytes, or longer where the echoes so far came late (300 ms at most).
    [[nodiscard]] LinkResult sendRequest(std::span<const std::uint8_t> request,
                                         SyncWait wait = SyncWait::Full);

    // Receives one reply into buffer, which is cleared first; length is its content length.
    // Unescaped STX bytes are dropped; the byte after a DLE must come within 2 whole seconds of the
    // start, the whole reply within 5. With checkChecksum the last two bytes before ETX are the
    // checksum and the reply may hold up to buffer.size() + 2 bytes; without it every byte is
    // content and more than buffer.size() bytes are refused. LinkResult::Overflow is returned as soon as a
    // reply grows beyond that; nothing is ever stored outside buffer.
    // With a bound the whole reply must come within it (the byte after a DLE too), counted in
    // milliseconds from the start.
    [[nodiscard]] LinkResult receiveReply(std::span<std::uint8_t> buffer, std::size_t& length,
                                          bool checkChecksum,
                                          std::optional<std::chrono::milliseconds> bound = std::nullopt);

    // Lets the rest of a reply cut short arrive and drops it, and any stale input with it.
    void dropRestOfReply();

    // Whether the last receiveReply got any byte of a reply besides STX: the drive answered.
    [[nodiscard]] bool replyHeard() const { return m_replyHeard; }

    // The longest a full synchronisation has waited for its echo so far.
    [[nodiscard]] std::int64_t slowestEchoMs() const { return m_slowestEchoMs; }

    // One byte, waiting up to bound for it to arrive.
    [[nodiscard]] std::optional<std::uint8_t> awaitByte(std::chrono::milliseconds bound);

private:
    [[nodiscard]] std::optional<std::uint8_t> readByte();
    [[nodiscard]] bool synchronise();
    [[nodiscard]] bool synchroniseBriefly();
    // When a receive gives up: after its whole seconds, or after its bound in milliseconds.
    struct ReplyDeadline {
        std::int64_t startSeconds;
        std::int64_t startMs;
        std::optional<std::chrono::milliseconds> bound;
    };
    [[nodiscard]] std::optional<std::uint8_t> awaitEscapedByte(const ReplyDeadline& deadline);
    [[nodiscard]] bool hasElapsed(std::int64_t startSeconds, std::chrono::seconds timeout);
    [[nodiscard]] bool hasElapsed(const ReplyDeadline& deadline, std::chrono::seconds timeout);
    // Waits up to bound for input without spinning, also when the port returns at once.
    void waitBriefly(std::chrono::milliseconds bound);
    void writeEscaped(std::uint8_t byte);
    [[nodiscard]] bool stopping();
    // What a drive that said nothing stands for: a time-out, or a line that went away.
    [[nodiscard]] LinkResult silence() const;

    SerialPort& m_port;
    std::chrono::seconds m_replyTimeout = kReplyTimeout;
    Clock& m_clock;
    ChainCancel* m_cancel = nullptr;
    bool m_replyHeard = false;
    // From the first STX of a full synchronisation to its echo, the longest so far.
    std::int64_t m_slowestEchoMs = 0;
};

} // namespace zelvano
