/*
 * Drives a remote serial line over TCP through the telnet com-port option; the port counts as open
 * while m_connection is set. Opening connects, agrees the options, has the line settings confirmed
 * and then sets RTS and DTR. Outgoing bytes gather in m_output and leave through pushOut; pump
 * feeds incoming ones to the telnet reader, whose callbacks fill m_input, queue replies or settle
 * entries of m_awaited. Sending and receiving can both find the connection gone and drop it in the
 * middle of a call, so callers look at it again after a transfer.
 */
#include "link/net/Rfc2217Port.h"

#include "link/Cancellation.h"
#include "link/LongWait.h"
#include "link/PortFactory.h"
#include "link/net/DurationText.h"
#include "link/net/ServerText.h"
#include "link/net/SessionEnd.h"
#include "link/net/Telnet.h"

#include <algorithm>
#include <array>
#include <thread>

namespace zelvano::net {

using namespace comport;
using std::chrono::steady_clock;

namespace {

constexpr std::size_t kReceiveChunk = 4096;
} // namespace

Rfc2217Port::Rfc2217Port(TcpConnector connector, Rfc2217Timeouts timeouts)
    : m_connector(std::move(connector)), m_timeouts(timeouts)
{
}

Rfc2217Port::~Rfc2217Port()
{
    // Closing an open port still reads m_cancel through the stop check, so a cancel object that
    // was set must outlive the port or be taken back with setCancel first.
    close();
}

bool Rfc2217Port::open(const std::string& device, std::int32_t baudRate)
{
    if (isOpen()) {
        return true;
    }
    const std::optional<NetAddress> address = parseNetworkPort(device);
    if (!address) {
        m_lastError = malformedNetworkPortText(device);
        return false;
    }
    m_address = *address;
    m_stopped = false;
    // Of the refusals of several tries, one with the server's own words says most.
    std::string told;
    for (;;) {
        const std::string refusal = connectOnce(static_cast<std::uint32_t>(baudRate));
        if (refusal.empty()) {
            break;
        }
        if (told.empty() || !m_farewell.empty()) {
            told = refusal;
        }
        // Right after this process let the server go, a refusal is the server still letting go.
        const bool stillLettingGo = m_ended && m_fault.empty() && closedJustNow(m_address);
        // A failed connect leaves m_ended false and gives up at once; only a connection ended by
        // the server is tried again. Failed tries are not noted as closes, so they do not extend
        // the window: 1000 ms with pauses of 50 ms allow about 20 retries at most.
        if (!stillLettingGo || stopAsked()) {
            m_lastError = told;
            // An open that failed is no line that went away.
            m_ended = false;
            return false;
        }
        std::this_thread::sleep_for(kReopenPause);
        duringLongWait();
    }
    m_lastError.clear();
    setRts(false);
    setDtr(false);
    return isOpen();
}

std::string Rfc2217Port::connectOnce(std::uint32_t baudRate)
{
    TcpConnectResult connected = [&] {
        const ScopedLongWaitStop stop([this] { return m_cancel != nullptr && m_cancel->stopNow(); });
        return m_connector(m_address, m_timeouts.connect);
    }();
    m_ended = false;
    m_fault.clear();
    if (!connected.connection) {
        return "keine Verbindung zu " + m_address.text() + ": " + connected.error;
    }
    m_connection = std::move(connected.connection);
    m_reader = TelnetReader{};
    m_options = TelnetOptions{};
    m_input.clear();
    m_output.clear();
    m_awaited.clear();
    m_farewell.clear();
    m_heardTelnet = false;
    m_dtrWanted.reset();
    m_rtsWanted.reset();
    const std::string refusal = negotiate(baudRate);
    if (refusal.empty()) {
        return {};
    }
    // Dropped without close(), which would send RTS and DTR and note the close, and so restart the
    // window in which open() retries.
    m_connection.reset();
    // A flood sets m_ended as well, so the port's own reason has to be asked for first.
    if (!m_fault.empty()) {
        return m_fault;
    }
    return m_ended ? endedWhileOpeningText() : refusal;
}

std::string Rfc2217Port::negotiate(std::uint32_t baudRate)
{
    // One deadline covers both phases: with 3000 ms, an option agreement that took 2000 ms leaves
    // 1000 ms for the line settings.
    const Deadline deadline = steady_clock::now() + m_timeouts.answer;
    m_options.start(m_output);
    pumpUntil(deadline, [&] { return m_options.comPort() != TelnetOptions::Agreement::Pending; });
    if (m_options.comPort() == TelnetOptions::Agreement::Refused) {
        return "Der Server " + serverName() +
               " lehnt die Telnet-Option COM-PORT (RFC 2217) ab; ohne sie lassen sich Baudrate, Break und "
               "Leitungen nicht einstellen. Bei ser2net: accepter: telnet(rfc2217),tcp,...";
    }
    if (m_stopped) {
        return stoppedText();
    }
    if (m_options.comPort() == TelnetOptions::Agreement::Pending) {
        // A raw TCP server passes the negotiation to the line and says nothing of its own.
        const std::string raw = m_heardTelnet || m_ended
                                    ? std::string()
                                    : " Spricht er kein Telnet (ein roher TCP-Port), dann ihn als " +
                                          std::string(kRawNetworkScheme) + serverName() + " angeben.";
        return unansweredText("die Telnet-Aushandlung") + raw;
    }
    m_refusal.clear();
    for (const ComPortRequest& setting : lineSettingRequests(baudRate)) {
        queueRequest(setting);
    }
    const bool answered = pumpUntil(deadline, [&] { return m_awaited.empty() || !m_refusal.empty(); });
    if (!m_refusal.empty()) {
        return m_refusal;
    }
    if (m_stopped && !answered) {
        return stoppedText();
    }
    // Without an answer and without a refusal m_awaited still holds an entry, so front() exists;
    // it names the oldest open setting.
    return answered ? std::string() : unansweredText(m_awaited.front().what);
}

bool Rfc2217Port::close()
{
    if (!isOpen()) {
        return true;
    }
    setRts(false);
    setDtr(true);
    pushOut(steady_clock::now() + m_timeouts.write);
    // The sends above may have lost the connection, hence this second test; a session the server
    // ended by itself is not noted as a close.
    if (m_connection) {
        endSession(*m_connection, kSessionEndBound,
                   [this] { return m_cancel != nullptr && m_cancel->requested(); });
        noteSessionClosed(m_address);
    }
    m_connection.reset();
    m_input.clear();
    m_output.clear();
    m_awaited.clear();
    return true;
}

bool Rfc2217Port::setRts(bool on)
{
    m_rtsWanted = on;
    sendControl(on ? kRtsOn : kRtsOff);
    return isOpen();
}

bool Rfc2217Port::setDtr(bool on)
{
    m_dtrWanted = on;
    sendControl(on ? kDtrOn : kDtrOff);
    return isOpen();
}

// The request is not entered in m_awaited, so nothing waits for it; a reply reaches the DTR and
// RTS check at the end of onSubnegotiation.
void Rfc2217Port::sendControl(std::uint8_t value)
{
    if (!isOpen()) {
        return;
    }
    const std::array<std::uint8_t, 2> payload{kSetControl, value};
    telnet::appendSubnegotiation(m_output, telnet::kComPort, payload);
    pushOut(steady_clock::now() + m_timeouts.write);
}

std::size_t Rfc2217Port::writeByte(std::uint8_t byte)
{
    return write(&byte, 1);
}

// New bytes are queued only on an empty m_output: leftovers go first, and if they do not get out
// by the deadline the call accepts nothing. That way the queue length after escaping belongs to
// this data alone, and what remains of it tells how much was sent.
std::size_t Rfc2217Port::write(const std::uint8_t* data, std::size_t count)
{
    if (!isOpen() || count == 0) {
        return 0;
    }
    const Deadline deadline = steady_clock::now() + m_timeouts.write;
    pushOut(deadline);
    if (!isOpen() || !m_output.empty()) {
        return 0;
    }
    telnet::appendEscaped(m_output, {data, count});
    const std::size_t encoded = m_output.size();
    pushOut(deadline);
    if (!isOpen()) {
        return 0;
    }
    // What is still queued goes out first at the next transfer; counted are the bytes fully sent.
    const std::size_t sentBytes = encoded - m_output.size();
    // Counts a source byte only once its whole encoded form has gone. For 41 FF 42 the stream is
    // 41 FF FF 42; with two bytes sent the running length is 1, then 3, which exceeds 2, so the
    // result is 1.
    std::size_t taken = 0;
    std::size_t encodedSoFar = 0;
    while (taken < count) {
        encodedSoFar += data[taken] == telnet::IAC ? 2 : 1;
        if (encodedSoFar > sentBytes) {
            break;
        }
        ++taken;
    }
    return taken;
}

std::size_t Rfc2217Port::read(std::uint8_t* buffer, std::size_t maxCount)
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

bool Rfc2217Port::flush()
{
    if (!isOpen()) {
        return false;
    }
    pushOut(steady_clock::now() + m_timeouts.write);
    return isOpen() && m_output.empty();
}

bool Rfc2217Port::setBreak()
{
    return request(breakRequest(true));
}

bool Rfc2217Port::clearBreak()
{
    return request(breakRequest(false));
}

bool Rfc2217Port::purge()
{
    m_input.clear();
    // The answer also drops the line data that came before it: the server had it before purging.
    return request(purgeRequest());
}

bool Rfc2217Port::request(const ComPortRequest& request)
{
    if (!isOpen()) {
        return false;
    }
    m_refusal.clear();
    queueRequest(request);
    const bool answered = pumpUntil(steady_clock::now() + m_timeouts.answer,
                                    [&] { return m_awaited.empty() || !m_refusal.empty(); });
    if (!m_refusal.empty() || !answered) {
        m_lastError = !m_refusal.empty() ? m_refusal
                      : m_stopped        ? stoppedText()
                                         : unansweredText(request.what);
        // A request left in the list would keep the next wait from seeing it empty, even after
        // that one's own answer had come.
        m_awaited.clear();
        return false;
    }
    return true;
}

void Rfc2217Port::queueRequest(const ComPortRequest& request)
{
    telnet::appendSubnegotiation(m_output, telnet::kComPort, request.payload());
    m_awaited.push_back(request);
}

bool Rfc2217Port::waitForInput(int timeoutMs)
{
    if (!isOpen()) {
        return false;
    }
    // Even a timeout of 0 or less takes in once what has arrived, since pumpUntil pumps before it
    // looks at the deadline.
    const auto bound = std::chrono::milliseconds(std::max(timeoutMs, 0));
    // The callers' own waits are short and do the program's work between them.
    return pumpUntil(
        steady_clock::now() + bound, [&] { return !m_input.empty(); }, Wait::Short);
}

bool Rfc2217Port::pump()
{
    std::array<std::uint8_t, kReceiveChunk> chunk;
    std::size_t taken = 0;
    bool more = false;
    // A full queue leaves the rest with the system, so a server that floods cannot hold the port.
    while (m_connection && (m_input.size() < kInputQueueLimit || m_awaitingAnswer)) {
        if (taken >= kPumpBudget) {
            more = true;
            break;
        }
        // Each line byte takes at least one byte of the stream, so this much cannot overfill it.
        const std::size_t room = m_awaitingAnswer ? chunk.size() : kInputQueueLimit - m_input.size();
        // None of the three bounds is 0 here. With 99000 bytes queued and no answer awaited, room
        // is 1000 and limits the call.
        const std::optional<std::size_t> got =
            m_connection->receive(chunk.data(), std::min({chunk.size(), kPumpBudget - taken, room}));
        if (!got) {
            connectionEnded();
            return false;
        }
        if (*got == 0) {
            break;
        }
        taken += *got;
        const std::span<const std::uint8_t> received(chunk.data(), *got);
        m_heardTelnet = m_heardTelnet || std::ranges::find(received, telnet::IAC) != received.end();
        m_reader.feed(received, *this);
    }
    // This deadline is already due, so the call sends what the system takes at once and does not
    // wait. It follows the loop because feeding the reader may have queued replies to option
    // commands.
    pushOut(steady_clock::now());
    // Tested after sending, so only bytes the system did not take count. An option reply is as
    // long as its command, three bytes, so one turn adds at most about 16384 bytes of them.
    if (m_connection && m_output.size() > kOutputLimit) {
        serverFlooded();
        return false;
    }
    return more;
}

bool Rfc2217Port::pumpUntil(Deadline deadline, const std::function<bool()>& done, Wait wait)
{
    // Has to be set before the first pump and reset at the end: left on, ordinary reads would take
    // in data beyond the queue limit and onData would drop it.
    m_awaitingAnswer = wait == Wait::Long;
    // What does not go out within a write's bound goes at the next turns, between the reads.
    pushOut(std::min(deadline, steady_clock::now() + m_timeouts.write));
    bool more = pump();
    LongWaitPacer pacer;
    while (m_connection && !done()) {
        if (wait == Wait::Long && stopAsked()) {
            m_stopped = true;
            break;
        }
        // Rounded up, so 0.3 ms left still counts as 1 ms and the loop gives up only once the
        // deadline has come.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        // After a spent budget more bytes may be waiting, so the next turn follows without a wait,
        // yet still passes the stop and deadline checks.
        if (!more) {
            m_connection->waitUntilReadable(wait == Wait::Long ? std::min(left, kLongWaitSlice) : left);
        }
        if (wait == Wait::Long) {
            pacer.tick();
        }
        more = pump();
    }
    m_awaitingAnswer = false;
    // Asked once more, so an answer taken in by the last turn counts even when the deadline or the
    // end of the connection stopped the loop.
    return done();
}

void Rfc2217Port::pushOut(Deadline deadline)
{
    std::size_t sent = 0;
    while (m_connection && sent < m_output.size()) {
        const std::optional<std::size_t> taken =
            m_connection->send(m_output.data() + sent, m_output.size() - sent);
        if (!taken) {
            connectionEnded();
            // connectionEnded has emptied m_output, so the erase at the bottom would reach past
            // its end.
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

void Rfc2217Port::connectionEnded()
{
    // Has to come before the queue is cleared. Bytes already handed out by read() are missing;
    // during opening nothing has been read yet.
    m_farewell = plainText(m_input);
    m_ended = true;
    m_connection.reset();
    m_input.clear();
    m_output.clear();
    // What was still unread is the drive's data, not the server's words.
    m_lastError = "Der Server " + serverName() + " hat die Verbindung beendet.";
}

void Rfc2217Port::serverFlooded()
{
    m_fault = "Der Server " + serverName() +
              " sendet Telnet-Befehle ohne Ende und nimmt die Antworten darauf nicht ab; die Verbindung "
              "wurde beendet.";
    m_ended = true;
    m_connection.reset();
    m_input.clear();
    m_output.clear();
    m_lastError = m_fault;
}

bool Rfc2217Port::stopAsked()
{
    return m_cancel != nullptr && m_cancel->stopNow();
}

std::string Rfc2217Port::stoppedText() const
{
    return "Das Warten auf den Server " + serverName() + " wurde abgebrochen.";
}

std::string Rfc2217Port::unansweredText(const std::string& what) const
{
    if (m_ended) {
        const std::string said = m_farewell.empty() ? std::string() : " Er meldet: \"" + m_farewell + "\".";
        return "Der Server " + serverName() + " hat die Verbindung beendet." + said;
    }
    return "Der Server " + serverName() + " beantwortet " + what + " nicht innerhalb von " +
           durationText(m_timeouts.answer) + ".";
}

// A server that admits one client at a time ends the connection of the next at once, often with a
// line of text. The text can be lost: a server that closes with the client's requests unread resets
// the connection, and the reset drops what had not been read yet.
std::string Rfc2217Port::endedWhileOpeningText() const
{
    const std::string opening = "Der Server " + serverName() + " hat die Verbindung beim Öffnen beendet";
    if (m_farewell.empty()) {
        return opening + ", ohne einen Grund zu melden.";
    }
    return opening + ". Er meldet: \"" + m_farewell + "\".";
}

std::string Rfc2217Port::serverName() const
{
    return m_address.text();
}

void Rfc2217Port::onData(std::uint8_t byte)
{
    // Reached with a full queue only while an answer is awaited, since pump otherwise reads no
    // more than the queue can hold; either way m_input stays within 100000 bytes.
    if (m_input.size() < kInputQueueLimit) {
        m_input.push_back(byte);
    }
}

void Rfc2217Port::onOption(std::uint8_t verb, std::uint8_t option)
{
    m_options.receive(verb, option, m_output);
}

void Rfc2217Port::onSubnegotiation(std::uint8_t option, std::span<const std::uint8_t> payload)
{
    if (option != telnet::kComPort || payload.empty() || payload[0] < kAnswerOffset) {
        return;
    }
    // The first request that fits takes the answer, so two equal requests need two answers. A
    // value that differs still settles its entry and sets m_refusal, which ends the wait.
    const auto awaited = std::find_if(m_awaited.begin(), m_awaited.end(), [&](const ComPortRequest& r) {
        return r.fit(payload) != AnswerFit::Unrelated;
    });
    if (awaited != m_awaited.end()) {
        if (awaited->fit(payload) == AnswerFit::Differs) {
            m_refusal = "Der Server " + serverName() + " verweigert " + awaited->what + " (er meldet " +
                        answerValueText(payload) + ").";
        } else if (awaited->command == kPurgeData) {
            m_input.clear();
        }
        m_awaited.erase(awaited);
        return;
    }
    // A state that is neither the on nor the off value of a line says nothing about it. With DTR
    // wanted on, kDtrOff gives false against true and is a contradiction, while kRtsOff leaves the
    // DTR test false.
    const auto contradicts = [&](const std::optional<bool>& wanted, std::uint8_t on, std::uint8_t off) {
        const std::uint8_t state = payload.size() == 2 ? payload[1] : 0;
        return wanted && (state == on || state == off) && (state == on) != *wanted;
    };
    if (payload[0] == kSetControl + kAnswerOffset) {
        if (contradicts(m_dtrWanted, kDtrOn, kDtrOff)) {
            m_lastError = "Der Server " + serverName() + " hat DTR nicht umgeschaltet.";
        } else if (contradicts(m_rtsWanted, kRtsOn, kRtsOff)) {
            m_lastError = "Der Server " + serverName() + " hat RTS nicht umgeschaltet.";
        }
    }
}

} // namespace zelvano::net
