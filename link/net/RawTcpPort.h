#pragma once

#include "link/SerialPort.h"
#include "link/net/NetAddress.h"
#include "link/net/TcpConnection.h"

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelvano::net {

struct RawTcpTimeouts {
    // Until the server has taken the connection.
    std::chrono::milliseconds connect{3000};
    // Until the system has taken the bytes of one write, as on the local port.
    std::chrono::milliseconds write{100};
};

// The drive's line on a serial device server that passes the line's bytes on plain TCP (a raw or
// "TCP server" port): the port's name is socket://HOST:PORT, or tcp://HOST:PORT. The server's own
// settings make the line 19200 8N1; the port sets nothing, holds no break and switches no modem
// lines (those calls report false and change nothing). A purge drops what has come so far.
//
// Bounded as the telnet port is: each turn takes in at most kPumpBudget bytes, a full input queue
// leaves the rest with the system, closing waits a moment for the server to end the session, and
// a connection that ends is the device vanishing. An open soon after such a close gives the server
// a moment to refuse (by ending the connection at once) and then tries again for a moment.
//
// A raw server hands what the drive sends after its client has gone to the next client, where it
// would be taken for the answer to that client's first request. So closing first lets the answer
// to the last request arrive (as long as the slowest answer on this connection took, twice over).
class RawTcpPort final : public SerialPort {
public:
    static constexpr std::size_t kInputQueueLimit = 100000;
    static constexpr std::size_t kPumpBudget = 16384;

    explicit RawTcpPort(TcpConnector connector, RawTcpTimeouts timeouts = {});
    ~RawTcpPort() override;
    RawTcpPort(const RawTcpPort&) = delete;
    RawTcpPort& operator=(const RawTcpPort&) = delete;

    bool open(const std::string& device, std::int32_t baudRate) override;
    bool close() override;
    bool isOpen() const override { return m_connection != nullptr; }
    bool setRts(bool on) override;
    bool setDtr(bool on) override;
    std::size_t writeByte(std::uint8_t byte) override;
    std::size_t write(const std::uint8_t* data, std::size_t count) override;
    std::size_t read(std::uint8_t* buffer, std::size_t maxCount) override;
    bool flush() override;
    bool setBreak() override;
    bool clearBreak() override;
    bool purge() override;
    bool waitForInput(int timeoutMs) override;
    std::string lastError() const override { return m_lastError; }
    bool gone() const override { return m_ended; }
    void setCancel(ChainCancel* cancel) override { m_cancel = cancel; }
    bool carriesLineSignals() const override { return false; }

private:
    using Deadline = std::chrono::steady_clock::time_point;

    // Connects once; the reason there is no connection, empty when there is one.
    std::string connectOnce();
    // Whether the server ends the new connection within kRefusalWait.
    bool endsAtOnce();
    // Takes in at most kPumpBudget bytes without waiting; true when more may be waiting.
    bool pump();
    // Sends queued bytes until none are left or the deadline passes.
    void pushOut(Deadline deadline);
    void connectionEnded();
    // Waits for the answer to the last bytes written, if none has come since, and for the line to
    // fall quiet after it; what comes is dropped.
    void letLastAnswerArrive();
    [[nodiscard]] std::string noLineSignalText(const std::string& what) const;

    TcpConnector m_connector;
    RawTcpTimeouts m_timeouts;
    std::unique_ptr<TcpConnection> m_connection;
    NetAddress m_address;
    std::deque<std::uint8_t> m_input;
    std::vector<std::uint8_t> m_output;
    ChainCancel* m_cancel = nullptr;
    std::string m_lastError;
    // The server ended the connection while it was open.
    bool m_ended = false;
    // Bytes went out and nothing has come since: when the first of them went.
    std::optional<Deadline> m_unansweredSince;
    std::chrono::milliseconds m_slowestAnswer{0};
};

} // namespace zelvano::net
