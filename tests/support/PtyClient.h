#pragma once

#include "support/DriveFrames.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelvano::test {

// The tool's end of a pseudo-terminal (its slave, by path), opened raw with plain POSIX calls; the
// drive's end is sim::PseudoTerminal.
class PtyClient {
public:
    static constexpr std::chrono::milliseconds kReplyWait{2000};
    // Long enough for a reply on an idle machine; used where no reply must come.
    static constexpr std::chrono::milliseconds kSilenceWait{300};

    explicit PtyClient(const std::string& path);
    ~PtyClient();
    PtyClient(const PtyClient&) = delete;
    PtyClient& operator=(const PtyClient&) = delete;

    [[nodiscard]] bool isOpen() const { return m_fd >= 0; }
    void send(const Bytes& bytes);
    // Up to count bytes; fewer when the wait ends first or the line is gone.
    [[nodiscard]] Bytes receive(std::size_t count, std::chrono::milliseconds wait = kReplyWait);
    // What arrives within the wait.
    [[nodiscard]] Bytes receiveAll(std::chrono::milliseconds wait = kSilenceWait);

    // Sends a request frame and reads the whole reply frame; empty if none comes.
    [[nodiscard]] Bytes request(std::uint8_t command, const Bytes& payload = {},
                                std::chrono::milliseconds wait = kReplyWait);

    // Sends STX until one comes back.
    [[nodiscard]] bool syncBootloader();
    // Sends one bootloader request (checksum added, escaped) and returns the reply's unescaped content,
    // checksum bytes included; nullopt if no complete reply comes.
    [[nodiscard]] std::optional<Bytes> bootRequest(const Bytes& request,
                                                   std::chrono::milliseconds wait = kReplyWait);
    // Reads one bootloader reply: unescaped content up to ETX, lone STX bytes dropped.
    [[nodiscard]] std::optional<Bytes> bootReply(std::chrono::milliseconds wait = kReplyWait);

private:
    int m_fd = -1;
};

// CRC-16/XMODEM of the bytes.
[[nodiscard]] std::uint16_t crcOf(const Bytes& bytes);

} // namespace zelvano::test
