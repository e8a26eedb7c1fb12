/*
 * Carries a serial line's bytes over a plain TCP connection, with a queue for each direction.
 * pump() moves what has arrived into the input queue and tries to send what is left of the output,
 * while pushOut() sends up to a deadline; reading, writing, waiting and closing are built on these
 * two. Either can find that the server has ended the connection and then drops it through
 * connectionEnded(), so m_connection has to be tested again after each call. The time from a write
 * to the first bytes after it is measured, because close() uses it to decide how long a late
 * answer may take.
 */
#include "link/net/RawTcpPort.h"

#include "link/Cancellation.h"
#include "link/LongWait.h"
#include "link/net/ServerText.h"
#include "link/net/SessionEnd.h"

#include <algorithm>
#include <array>
#include <thread>

namespace zelvano::net {

using std::chrono::steady_clock;

namespace {

constexpr std::size_t kReceiveChunk = 4096;
// Beyond twice the slowest answer seen: the drive's own time to answer and a burst's gaps.
constexpr std::chrono::milliseconds kAnswerMargin{50};
constexpr std::chrono::milliseconds kQuietGap{20};

} // namespace

RawTcpPort::RawTcpPort(TcpConnector connector, RawTcpTimeouts timeouts)
    : m_connector(std::move(connector)), m_timeouts(timeouts)
{
}

RawTcpPort::~RawTcpPort()
{
    close();
}

bool RawTcpPort::open(const std::string& device, std::int32_t /*baudRate*/)
{
    if (isOpen()) {
        return true;
    }
    const std::optional<NetAddress> address = parseRawNetworkPort(device);
    if (!address) {
        m_lastError = malformedRawNetworkPortText(device);
        return false;
    }
    m_address = *address;
    for (;;) {
        const std::string failure = connectOnce();
        if (!failure.empty()) {
            m_lastError = failure;
            m_ended = false;
            return false;
        }
        // Right after this process let the server go, it may still hold on and refuse the next.
        const bool mayRefuse = closedJustNow(m_address);
        // Only an address whose session was closed a moment ago is watched for a refusal; other
        // opens go on without that wait.
        if (!mayRefuse || !endsAtOnce()) {
            break;
        }
        if (!closedJustNow(m_address) || (m_cancel != nullptr && m_cancel->stopNow())) {
            m_lastError = "Der Server " + m_address.text() + " hat die Verbindung beim Öffnen beendet." +
                          m_lastError.substr(m_lastError.find('.') + 1);
            // An open that failed is no line that went away.
            m_ended = false;
            return false;
        }
        std::this_thread::sleep_for(kReopenPause);
        duringLongWait();
    }
    m_lastError.clear();
    m_ended = false;
    return true;
}

std::string RawTcpPort::connectOnce()
{
    TcpConnectResult connected = [&] {
        const ScopedLongWaitStop stop([this] { return m_cancel != nullptr && m_cancel->stopNow(); });
        return m_connector(m_address, m_timeouts.connect);
    }();
    if (!connected.connection) {
        return "keine Verbindung zu " + m_address.text() + ": " + connected.error;
    }
    m_connection = std::move(connected.connection);
    m_input.clear();
    m_output.clear();
    m_unansweredSince.reset();
    // The measured answer time belongs to one connection; a value from an earlier server would
    // make close() wait too long or too briefly.
    m_slowestAnswer = std::chrono::milliseconds(0);
    return {};
}

bool RawTcpPort::endsAtOnce()
{
    const Deadline deadline = steady_clock::now() + kRefusalWait;
    while (m_connection) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        // A true from pump() means more bytes may be ready, so the wait is skipped. The second
        // test is needed because pump() may just have dropped the connection. Bytes that arrive
        // here stay queued for read().
        if (!pump() && m_connection) {
            m_connection->waitUntilReadable(std::min(left, kLongWaitSlice));
        }
        duringLongWait();
    }
    return true;
}

bool RawTcpPort::close()
{
    if (!isOpen()) {
        return true;
    }
    // The order matters: the remaining output goes first, since it may be what the drive answers,
    // then the answer is awaited, and only then is the session ended.
    pushOut(steady_clock::now() + m_timeouts.write);
    letLastAnswerArrive();
    // Both steps before may have found the connection ended; then there is no session left to end
    // or to note.
    if (m_connection) {
        endSession(*m_connection, kSessionEndBound,
                   [this] { return m_cancel != nullptr && m_cancel->requested(); });
        noteSessionClosed(m_address);
    }
    m_connection.reset();
    m_input.clear();
    m_output.clear();
    return true;
}

bool RawTcpPort::setRts(bool /*on*/)
{
    return false;
}

bool RawTcpPort::setDtr(bool /*on*/)
{
    return false;
}

std::size_t RawTcpPort::writeByte(std::uint8_t byte)
{
    return write(&byte, 1);
}

std::size_t RawTcpPort::write(const std::uint8_t* data, std::size_t count)
{
    if (!isOpen() || count == 0) {
        return 0;
    }
    const Deadline deadline = steady_clock::now() + m_timeouts.write;
    // The rest of an earlier write has to leave before the new bytes, or the line would get them
    // out of order. If it does not go in time, nothing of the new data is accepted and 0 is
    // returned.
    pushOut(deadline);
    if (!isOpen() || !m_output.empty()) {
        return 0;
    }
    m_output.assign(data, data + count);
    // Keeps the time of the first unanswered write; later writes do not move it until something
    // arrives.
    if (!m_unansweredSince) {
        m_unansweredSince = steady_clock::now();
    }
    pushOut(deadline);
    // What is still queued goes out first at the next transfer; counted are the bytes sent.
    return isOpen() ? count - m_output.size() : 0;
}

std::size_t RawTcpPort::read(std::uint8_t* buffer, std::size_t maxCount)
{
    if (!isOpen() || maxCount == 0) {
        return 0;
    }
    // The connection is asked only when the queue is empty, and without waiting, so 0 can mean
    // that nothing has come yet or that the connection has just ended.
    if (m_input.empty()) {
        pump();
    }
    const std::size_t count = std::min(maxCount, m_input.size());
    std::copy_n(m_input.begin(), count, buffer);
    m_input.erase(m_input.begin(), m_input.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
}

bool RawTcpPort::flush()
{
    if (!isOpen()) {
        return false;
    }
    pushOut(steady_clock::now() + m_timeouts.write);
    return isOpen() && m_output.empty();
}

bool RawTcpPort::setBreak()
{
    m_lastError = noLineSignalText("keinen Break");
    return false;
}

bool RawTcpPort::clearBreak()
{
    m_lastError = noLineSignalText("keinen Break");
    return false;
}

bool RawTcpPort::purge()
{
    if (!isOpen()) {
        return false;
    }
    // What the system holds has come already; one turn's worth goes with the queue.
    m_output.clear();
    m_input.clear();
    // This can also find the connection ended, which is why the result is isOpen() and not simply
    // true.
    pump();
    m_input.clear();
    return isOpen();
}

bool RawTcpPort::waitForInput(int timeoutMs)
{
    if (!isOpen()) {
        return false;
    }
    // A negative time counts as 0: the connection is still looked at once, but not waited for.
    const Deadline deadline = steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    bool more = pump();
    while (m_connection && m_input.empty()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        if (!more) {
            m_connection->waitUntilReadable(left);
        }
        more = pump();
    }
    return !m_input.empty();
}

bool RawTcpPort::pump()
{
    std::array<std::uint8_t, kReceiveChunk> chunk;
    std::size_t taken = 0;
    while (m_connection && m_input.size() < kInputQueueLimit) {
        if (taken >= kPumpBudget) {
            return true;
        }
        // Never 0, as both limits were tested just before; receive() could take a request for 0
        // bytes as the end of the connection. With 99000 bytes queued and nothing taken yet, the
        // room is 1000.
        const std::size_t room =
            std::min({chunk.size(), kPumpBudget - taken, kInputQueueLimit - m_input.size()});
        const std::optional<std::size_t> got = m_connection->receive(chunk.data(), room);
        if (!got) {
            connectionEnded();
            return false;
        }
        if (*got == 0) {
            break;
        }
        taken += *got;
        // Only the first bytes after a write are timed; the rest of the same answer would say
        // nothing about how long the drive took to begin.
        if (m_unansweredSince) {
            m_slowestAnswer = std::max(m_slowestAnswer, std::chrono::ceil<std::chrono::milliseconds>(
                                                            steady_clock::now() - *m_unansweredSince));
            m_unansweredSince.reset();
        }
        m_input.insert(m_input.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(*got));
    }
    // With a deadline of now, the queued output is sent as far as the system takes it, without
    // waiting. A turn that used up its budget returns earlier and leaves the output for later.
    pushOut(steady_clock::now());
    return false;
}

void RawTcpPort::pushOut(Deadline deadline)
{
    std::size_t sent = 0;
    while (m_connection && sent < m_output.size()) {
        const std::optional<std::size_t> taken =
            m_connection->send(m_output.data() + sent, m_output.size() - sent);
        if (!taken) {
            connectionEnded();
            // connectionEnded() has emptied m_output, so the erase below must not run with the old
            // count.
            return;
        }
        sent += *taken;
        // Nothing was taken, so the system's buffer is full: wait for room until the deadline.
        // What is unsent by then stays in m_output for the next call.
        if (*taken == 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - steady_clock::now());
            if (left.count() <= 0) {
                break;
            }
            m_connection->waitUntilWritable(left);
        }
    }
    m_output.erase(m_output.begin(), m_output.begin() + static_cast<std::ptrdiff_t>(sent));
}

void RawTcpPort::letLastAnswerArrive()
{
    if (!m_unansweredSince) {
        return;
    }
    // Counted from the write, not from now: with a slowest answer of 30 ms the limit is 2 * 30 +
    // 50 = 110 ms after it. If that has passed already, the loop returns at once.
    const Deadline deadline = std::min(*m_unansweredSince + 2 * m_slowestAnswer + kAnswerMargin,
                                       steady_clock::now() + kSessionEndBound);
    Deadline quietFrom = steady_clock::now();
    bool answered = false;
    while (m_connection && (m_cancel == nullptr || !m_cancel->requested())) {
        const Deadline now = steady_clock::now();
        // Once something has come, 20 ms without more bytes ends the wait early, as the answer is
        // then taken as complete.
        if (now >= deadline || (answered && now - quietFrom >= kQuietGap)) {
            return;
        }
        // Emptied before each turn, so that a non-empty queue afterwards means new bytes, and a
        // full queue cannot keep pump() from receiving.
        m_input.clear();
        const bool more = pump();
        if (!m_input.empty()) {
            answered = true;
            quietFrom = steady_clock::now();
        }
        if (more || !m_input.empty() || !m_connection) {
            continue;
        }
        m_connection->waitUntilReadable(std::chrono::ceil<std::chrono::milliseconds>(
            std::min(deadline, answered ? quietFrom + kQuietGap : deadline) - now));
        duringLongWait();
    }
}

void RawTcpPort::connectionEnded()
{
    // Has to be read before the queue is cleared: unread input may hold the server's own words on
    // why it ended the session. Those bytes are then lost to read().
    const std::string said = plainText(m_input);
    m_ended = true;
    m_connection.reset();
    m_input.clear();
    m_output.clear();
    m_lastError = "Der Server " + m_address.text() + " hat die Verbindung beendet." +
                  (said.empty() ? std::string() : " Er meldet: \"" + said + "\".");
}

std::string RawTcpPort::noLineSignalText(const std::string& what) const
{
    return "Der Port " + m_address.text() + " ist ein roher TCP-Port: er sendet " + what + ".";
}

} // namespace zelvano::net
