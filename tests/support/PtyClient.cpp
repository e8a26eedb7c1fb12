/*
 * Talks to a drive over a pseudo-terminal, with send() and receive() as the base of two protocols:
 * request() exchanges frames that carry their length, while bootRequest() and bootReply() use
 * frames marked by STX and ETX with DLE escapes. Waits are turned into deadlines, so a slow
 * trickle of bytes cannot prolong a read. If the open failed, sends do nothing and reads come back
 * empty.
 */
#include "support/PtyClient.h"

#include "update/Crc16.h"

#include <algorithm>
#include <array>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace zelvano::test {

namespace {

constexpr std::uint8_t kStx = 0x0F;
constexpr std::uint8_t kEtx = 0x04;
constexpr std::uint8_t kDle = 0x05;
// With 200 attempts this gives the bootloader about one second to answer.
constexpr std::chrono::milliseconds kSyncRetry{5};
constexpr int kSyncAttempts = 200;

using Deadline = std::chrono::steady_clock::time_point;

int millisecondsLeft(Deadline deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Clamped because a negative time-out would make poll() wait forever.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

void putEscaped(Bytes& out, std::uint8_t byte)
{
    // A data byte equal to a control byte gets a DLE in front: 0x04 goes out as 05 04.
    if (byte == kStx || byte == kEtx || byte == kDle) {
        out.push_back(kDle);
    }
    out.push_back(byte);
}

} // namespace

std::uint16_t crcOf(const Bytes& bytes)
{
    Crc16 crc;
    crc.update(bytes.data(), bytes.size());
    return crc.value();
}

PtyClient::PtyClient(const std::string& path)
{
    m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_fd < 0) {
        return;
    }
    termios settings{};
    tcgetattr(m_fd, &settings);
    // Raw mode stops the terminal from echoing, translating or interpreting bytes; 0x04, for one,
    // would otherwise act as end of input.
    cfmakeraw(&settings);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    tcsetattr(m_fd, TCSANOW, &settings);
}

PtyClient::~PtyClient()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void PtyClient::send(const Bytes& bytes)
{
    std::size_t done = 0;
    while (m_fd >= 0 && done < bytes.size()) {
        const ssize_t written = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (written <= 0) {
            return;
        }
        done += static_cast<std::size_t>(written);
    }
}

Bytes PtyClient::receive(std::size_t count, std::chrono::milliseconds wait)
{
    Bytes got;
    const Deadline deadline = std::chrono::steady_clock::now() + wait;
    while (m_fd >= 0 && got.size() < count) {
        pollfd fd{m_fd, POLLIN, 0};
        if (poll(&fd, 1, millisecondsLeft(deadline)) <= 0 || (fd.revents & POLLIN) == 0) {
            break;
        }
        std::array<std::uint8_t, 256> chunk{};
        // Never reads past count, so the start of a following frame stays in the terminal for the
        // next call.
        const ssize_t n = ::read(m_fd, chunk.data(), std::min(chunk.size(), count - got.size()));
        if (n <= 0) {
            break;
        }
        got.insert(got.end(), chunk.begin(), chunk.begin() + n);
    }
    return got;
}

Bytes PtyClient::receiveAll(std::chrono::milliseconds wait)
{
    return receive(SIZE_MAX, wait);
}

Bytes PtyClient::request(std::uint8_t command, const Bytes& payload, std::chrono::milliseconds wait)
{
    send(requestFrame(command, payload));
    // The third byte holds the payload length, and one more byte follows the payload: a length of
    // 4 means 5 more bytes, 8 in all. A shorter header is returned as it came.
    Bytes reply = receive(3, wait);
    if (reply.size() < 3) {
        return reply.empty() ? Bytes{} : reply;
    }
    const Bytes rest = receive(std::size_t{reply[2]} + 1, wait);
    reply.insert(reply.end(), rest.begin(), rest.end());
    return reply;
}

bool PtyClient::syncBootloader()
{
    for (int attempt = 0; attempt < kSyncAttempts; ++attempt) {
        send({kStx});
        const Bytes echo = receive(1, kSyncRetry);
        if (!echo.empty() && echo[0] == kStx) {
            return true;
        }
    }
    return false;
}

std::optional<Bytes> PtyClient::bootRequest(const Bytes& request, std::chrono::milliseconds wait)
{
    Bytes out{kStx};
    for (const std::uint8_t byte : request) {
        putEscaped(out, byte);
    }
    // The checksum covers the unescaped request and goes low byte first, each byte escaped as
    // needed: 0x1204 is sent as 05 04 12.
    const std::uint16_t crc = crcOf(request);
    putEscaped(out, static_cast<std::uint8_t>(crc & 0xFF));
    putEscaped(out, static_cast<std::uint8_t>(crc >> 8));
    out.push_back(kEtx);
    send(out);
    return bootReply(wait);
}

std::optional<Bytes> PtyClient::bootReply(std::chrono::milliseconds wait)
{
    Bytes content;
    bool escaped = false;
    const Deadline deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // Reading single bytes leaves whatever follows the ETX unread. If time runs out, the
        // partial content is discarded.
        const Bytes next = receive(1, std::chrono::milliseconds(millisecondsLeft(deadline)));
        if (next.empty()) {
            return std::nullopt;
        }
        const std::uint8_t byte = next[0];
        // Tested first, so an escaped 0x04 counts as content and does not end the reply. Dropping
        // bare STX bytes also skips late echoes from syncBootloader().
        if (escaped) {
            content.push_back(byte);
            escaped = false;
        } else if (byte == kDle) {
            escaped = true;
        } else if (byte == kEtx) {
            return content;
        } else if (byte != kStx) {
            content.push_back(byte);
        }
    }
}

} // namespace zelvano::test
