#pragma once

#include "link/SerialPort.h"
#include "link/net/ComPortRequest.h"
#include "link/net/NetAddress.h"
#include "link/net/TcpConnection.h"
#include "link/net/TelnetOptions.h"
#include "link/net/TelnetReader.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelvano::net {

struct Rfc2217Timeouts {
    // Until the server has taken the connection.
    std::chrono::milliseconds connect{3000};
    // Until it has answered the option agreement, the line settings, a break or a purge.
    std::chrono::milliseconds answer{3000};
    // Until the system has taken the bytes of one write, as on the local port.
    std::chrono::milliseconds write{100};
};

// The drive's line on a serial device server that speaks the telnet com-port option: the port's
// name is rfc2217://HOST:PORT. Opening connects, agrees the options and has the server set the line
// to the baud rate, 8N1 and no flow control, each setting confirmed by the server's answer. A break
// and a purge wait for the server's answer too. DTR and RTS are sent without waiting: a server on a
// line without modem lines (ser2net on a pseudo-terminal) gives no answer; an answer that reports
// the other state is noted as the port's last error.
//
// The server admits one client at a time, so open() is exclusive as on a local port. A connection
// that ends is the device vanishing: the port closes itself, reads give 0 and waits return at once.
// Closing waits a moment for the server to end the session, and an open soon after such a close
// takes the server's refusal as it still letting go and tries again for a moment.
//
// Whatever the server sends, the port is bounded: each turn takes in at most kPumpBudget bytes,
// then the deadline is looked at and the program gets its turn; what waits to go to the server
// (answers to its option commands among it) never exceeds kOutputLimit, or the server is at fault
// and the connection ends; the long waits end at a stop request.
class Rfc2217Port final : public SerialPort, private TelnetListener {
public:
    // Line data kept unread, as a driver's input queue: with this much queued the port takes no more
    // from the system until it is read.
    static constexpr std::size_t kInputQueueLimit = 100000;
    // What one turn takes in from the system at most.
    static constexpr std::size_t kPumpBudget = 16384;
    // Bytes waiting to go to the server at most; more means the server takes none.
    static constexpr std::size_t kOutputLimit = 65536;

    explicit Rfc2217Port(TcpConnector connector, Rfc2217Timeouts timeouts = {});
    ~Rfc2217Port() override;
    Rfc2217Port(const Rfc2217Port&) = delete;
    Rfc2217Port& operator=(const Rfc2217Port&) = delete;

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

private:
    using Deadline = std::chrono::steady_clock::time_point;

    void onData(std::uint8_t byte) override;
    void onOption(std::uint8_t verb, std::uint8_t option) override;
    void onSubnegotiation(std::uint8_t option, std::span<const std::uint8_t> payload) override;

    // Connects and negotiates once; the reason the port did not open, empty when it did.
    std::string connectOnce(std::uint32_t baudRate);
    // The reason the options or the line settings were not agreed; empty when they were.
    std::string negotiate(std::uint32_t baudRate);
    bool request(const ComPortRequest& request);
    void sendControl(std::uint8_t value);
    void queueRequest(const ComPortRequest& request);
    // Takes in what the server has sent, at most kPumpBudget bytes, without waiting, and sends what
    // is due. True when the budget ran out with more perhaps waiting.
    bool pump();
    enum class Wait { Short, Long };
    // Pumps until done() holds, the deadline passes or the connection ends; done()'s last answer. A
    // long wait (for the server's answers) goes in slices that let the program do its own work.
    bool pumpUntil(Deadline deadline, const std::function<bool()>& done, Wait wait = Wait::Long);
    // Sends queued bytes until none are left or the deadline passes.
    void pushOut(Deadline deadline);
    void connectionEnded();
    // The server sends option commands and takes no answers: the connection ends with the reason.
    void serverFlooded();
    [[nodiscard]] bool stopAsked();
    // Why the last wait for the server's answer failed, naming what it should have answered.
    std::string unansweredText(const std::string& what) const;
    std::string endedWhileOpeningText() const;
    [[nodiscard]] std::string stoppedText() const;
    [[nodiscard]] std::string serverName() const;

    TcpConnector m_connector;
    Rfc2217Timeouts m_timeouts;
    std::unique_ptr<TcpConnection> m_connection;
    NetAddress m_address;
    TelnetReader m_reader;
    TelnetOptions m_options;
    std::deque<std::uint8_t> m_input;
    std::vector<std::uint8_t> m_output;
    std::vector<ComPortRequest> m_awaited;
    std::string m_refusal;
    // What the server said in plain text before it ended the connection ("Port already in use").
    std::string m_farewell;
    bool m_ended = false;
    // Why the port ended the connection itself; empty while the server kept within bounds.
    std::string m_fault;
    // Whether the server has sent any telnet command since connecting.
    bool m_heardTelnet = false;
    // While an answer of the server is awaited, line data beyond the input queue is lost (an
    // overrun) rather than left with the system, where it would hide the answer behind it.
    bool m_awaitingAnswer = false;
    bool m_stopped = false;
    ChainCancel* m_cancel = nullptr;
    std::optional<bool> m_dtrWanted;
    std::optional<bool> m_rtsWanted;
    std::string m_lastError;
};

} // namespace zelvano::net
