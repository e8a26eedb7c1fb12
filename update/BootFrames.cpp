#include "BootFrames.h"

#include "link/StaleInput.h"
#include "update/Crc16.h"

#include <algorithm>
#include <memory>
#include <new>

namespace zelvano {
namespace {

constexpr std::chrono::seconds kSyncTimeout{5};
constexpr std::chrono::seconds kEscapedByteTimeout{2};
// A few byte times at 19200 baud plus the latency of a USB-serial adapter: long enough for an echo
// to come back, short enough that synchronising costs little.
constexpr std::chrono::milliseconds kSyncEchoBound{30};
// The echo of a retry's synchronisation: never fewer than three STX bytes, and at least three
// times the slowest echo a synchronisation has seen (a drive behind a network serial server echoes
// late), so a moment's delay of the echo is no lost drive; at most the 300 ms that cover about ten.
constexpr std::chrono::milliseconds kBriefSyncLongestWindow{300};
constexpr int kBriefSyncEchoMultiple = 3;
constexpr int kBriefSyncLeastAttempts = 3;
// A reply cut short still arrives at the wire's pace, in bursts as a USB-serial adapter's 16 ms
// timer passes them on; a longer gap ends it. The longest reply (a verify of the whole area) takes
// under 300 ms.
constexpr std::chrono::milliseconds kQuietGap{50};
constexpr std::chrono::milliseconds kQuietLimit{1000};
// How long a receive waits for input before it looks at the clock again.
constexpr std::chrono::milliseconds kPollBound{10};
constexpr std::size_t kChecksumBytes = 2;

// Collects content bytes. The checksum runs two bytes behind, so at ETX it covers exactly the
// content without the two checksum bytes.
class ReplyCollector {
public:
    ReplyCollector(std::uint8_t* work, std::size_t limit) : m_work(work), m_limit(limit) {}

    // False once the reply has grown beyond its limit; the work buffer holds limit + 1 bytes.
    [[nodiscard]] bool store(std::uint8_t byte)
    {
        m_work[m_count] = byte;
        if (m_count >= kChecksumBytes) {
            m_crc.update(m_work[m_count - kChecksumBytes]);
        }
        ++m_count;
        return m_count <= m_limit;
    }

    [[nodiscard]] LinkResult finish(bool checkChecksum, std::span<std::uint8_t> buffer,
                                    std::size_t& length) const
    {
        if (m_count < kChecksumBytes) {
            return LinkResult::ChecksumError;
        }
        length = checkChecksum ? m_count - kChecksumBytes : m_count;
        if (checkChecksum) {
            const unsigned received = m_work[length] | (m_work[length + 1] << 8);
            if (received != m_crc.value()) {
                length = 0;
                return LinkResult::ChecksumError;
            }
        }
        std::copy_n(m_work, std::min(length, buffer.size()), buffer.begin());
        return LinkResult::Ok;
    }

private:
    std::uint8_t* m_work;
    std::size_t m_limit;
    std::size_t m_count = 0;
    Crc16 m_crc;
};

} // namespace

LinkResult BootFrames::sendRequest(std::span<const std::uint8_t> request, SyncWait wait)
{
    if (stopping()) {
        return LinkResult::Cancelled;
    }
    // A drive that said nothing at all has no reply on its way.
    if (wait == SyncWait::Brief && m_replyHeard) {
        dropRestOfReply();
    }
    if (discardStaleInput(m_port, m_clock, m_cancel) == StaleInput::Stopped) {
        return LinkResult::Cancelled;
    }
    m_port.flush();
    if (!(wait == SyncWait::Full ? synchronise() : synchroniseBriefly())) {
        return stopping() ? LinkResult::Cancelled : silence();
    }
    Crc16 crc;
    crc.update(request.data(), request.size());
    m_port.writeByte(STX);
    for (const std::uint8_t byte : request) {
        writeEscaped(byte);
    }
    writeEscaped(static_cast<std::uint8_t>(crc.value() & 0xFF));
    writeEscaped(static_cast<std::uint8_t>(crc.value() >> 8));
    m_port.writeByte(ETX);
    return LinkResult::Ok;
}

LinkResult BootFrames::receiveReply(std::span<std::uint8_t> buffer, std::size_t& length, bool checkChecksum,
                                    std::optional<std::chrono::milliseconds> bound)
{
    length = 0;
    m_replyHeard = false;
    const std::size_t limit = checkChecksum ? buffer.size() + kChecksumBytes : buffer.size();
    const std::unique_ptr<std::uint8_t[]> work(new (std::nothrow) std::uint8_t[limit + 1]);
    if (!work) {
        return LinkResult::NoMemory;
    }
    const ReplyDeadline deadline{m_clock.wholeSeconds(), m_clock.milliseconds(), bound};
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
    ReplyCollector reply(work.get(), limit);
    for (;;) {
        const std::optional<std::uint8_t> byte = readByte();
        m_replyHeard = m_replyHeard || (byte && *byte != STX);
        if (byte == DLE) {
            const std::optional<std::uint8_t> data = awaitEscapedByte(deadline);
            if (!data) {
                return stopping() ? LinkResult::Cancelled : silence();
            }
            if (!reply.store(*data)) {
                return LinkResult::Overflow;
            }
            continue;
        }
        if (byte == ETX) {
            return reply.finish(checkChecksum, buffer, length);
        }
        if (byte && *byte != STX && !reply.store(*byte)) {
            return LinkResult::Overflow;
        }
        if (hasElapsed(deadline, m_replyTimeout)) {
            return LinkResult::Timeout;
        }
        if (!byte) {
            if (stopping()) {
                return LinkResult::Cancelled;
            }
            if (m_port.gone()) {
                return LinkResult::LineLost;
            }
            waitBriefly(kPollBound);
        }
    }
}

std::optional<std::uint8_t> BootFrames::awaitByte(std::chrono::milliseconds bound)
{
    if (const auto byte = readByte()) {
        return byte;
    }
    waitBriefly(bound);
    return readByte();
}

std::optional<std::uint8_t> BootFrames::readByte()
{
    std::uint8_t byte = 0;
    if (m_port.read(&byte, 1) != 1) {
        return std::nullopt;
    }
    return byte;
}

bool BootFrames::synchronise()
{
    const std::int64_t start = m_clock.wholeSeconds();
    const std::int64_t startMs = m_clock.milliseconds();
    for (;;) {
        m_port.writeByte(STX);
        if (awaitByte(kSyncEchoBound) == STX) {
            m_slowestEchoMs = std::max(m_slowestEchoMs, m_clock.milliseconds() - startMs);
            return true;
        }
        if (hasElapsed(start, kSyncTimeout) || stopping() || m_port.gone()) {
            return false;
        }
    }
}

bool BootFrames::synchroniseBriefly()
{
    const std::int64_t startMs = m_clock.milliseconds();
    for (int attempt = 1;; ++attempt) {
        // A port whose device is gone takes no byte: nothing can echo.
        if (m_port.writeByte(STX) != 1) {
            return false;
        }
        if (awaitByte(kSyncEchoBound) == STX) {
            return true;
        }
        const std::int64_t window =
            std::min<std::int64_t>(kBriefSyncEchoMultiple * m_slowestEchoMs, kBriefSyncLongestWindow.count());
        const bool windowOver = m_clock.milliseconds() - startMs >= window;
        if ((windowOver && attempt >= kBriefSyncLeastAttempts) || stopping()) {
            return false;
        }
    }
}

void BootFrames::dropRestOfReply()
{
    const std::int64_t startMs = m_clock.milliseconds();
    // A line that sends more than any reply holds is flooding, not finishing a reply.
    std::size_t dropped = 0;
    while (m_clock.milliseconds() - startMs < kQuietLimit.count() && dropped < kStaleInputMostBytes &&
           !stopping()) {
        if (readByte()) {
            ++dropped;
            continue;
        }
        if (!m_port.waitForInput(static_cast<int>(kQuietGap.count()))) {
            return;
        }
    }
}

std::optional<std::uint8_t> BootFrames::awaitEscapedByte(const ReplyDeadline& deadline)
{
    for (;;) {
        if (const auto byte = readByte()) {
            return byte;
        }
        // Measured from the start of the receive, not from the DLE.
        if (hasElapsed(deadline, kEscapedByteTimeout) || stopping() || m_port.gone()) {
            return std::nullopt;
        }
        waitBriefly(kPollBound);
    }
}

bool BootFrames::hasElapsed(std::int64_t startSeconds, std::chrono::seconds timeout)
{
    return m_clock.wholeSeconds() - startSeconds >= timeout.count();
}

bool BootFrames::hasElapsed(const ReplyDeadline& deadline, std::chrono::seconds timeout)
{
    if (deadline.bound) {
        return m_clock.milliseconds() - deadline.startMs >=
               std::min<std::chrono::milliseconds>(*deadline.bound, timeout).count();
    }
    return hasElapsed(deadline.startSeconds, timeout);
}

void BootFrames::waitBriefly(std::chrono::milliseconds bound)
{
    const std::int64_t startMs = m_clock.milliseconds();
    if (m_port.waitForInput(static_cast<int>(bound.count()))) {
        return;
    }
    // A port that is closed or gone returns at once; sleep out the bound rather than spin.
    const std::int64_t remainingMs = bound.count() - (m_clock.milliseconds() - startMs);
    if (remainingMs > 0) {
        m_clock.sleepMs(static_cast<int>(remainingMs));
    }
}

LinkResult BootFrames::silence() const
{
    return m_port.gone() ? LinkResult::LineLost : LinkResult::Timeout;
}

bool BootFrames::stopping()
{
    return m_cancel != nullptr && m_cancel->stopNow();
}

void BootFrames::writeEscaped(std::uint8_t byte)
{
    if (byte == STX || byte == ETX || byte == DLE) {
        m_port.writeByte(DLE);
    }
    m_port.writeByte(byte);
}

} // namespace zelvano
