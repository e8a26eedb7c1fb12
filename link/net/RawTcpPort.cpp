#include "link/net/RawTcpPort.h"

#include "link/Cancellation.h"
#include "link/net/ServerText.h"
#include "link/net/SessionEnd.h"

#include <algorithm>
#include <array>

namespace zelvano::net {

using std::chrono::steady_clock;

namespace {

constexpr std::size_t kReceiveChunk = 4096;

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
    TcpConnectResult connected = m_connector(m_address, m_timeouts.connect);
    if (!connected.connection) {
        m_lastError = "keine Verbindung zu " + m_address.text() + ": " + connected.error;
        return false;
    }
    m_connection = std::move(connected.connection);
    m_input.clear();
    m_output.clear();
    m_lastError.clear();
    return true;
}

bool RawTcpPort::close()
{
    if (!isOpen()) {
        return true;
    }
    pushOut(steady_clock::now() + m_timeouts.write);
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
    pushOut(deadline);
    if (!isOpen() || !m_output.empty()) {
        return 0;
    }
    m_output.assign(data, data + count);
    pushOut(deadline);
    // What is still queued goes out first at the next transfer; counted are the bytes sent.
    return isOpen() ? count - m_output.size() : 0;
}

std::size_t RawTcpPort::read(std::uint8_t* buffer, std::size_t maxCount)
{
    if (!isOpen() || maxCount == 0) {
        return 0;
    }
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
    pump();
    m_input.clear();
    return isOpen();
}

bool RawTcpPort::waitForInput(int timeoutMs)
{
    if (!isOpen()) {
        return false;
    }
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
        m_input.insert(m_input.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(*got));
    }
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
            return;
        }
        sent += *taken;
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

void RawTcpPort::connectionEnded()
{
    const std::string said = plainText(m_input);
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
