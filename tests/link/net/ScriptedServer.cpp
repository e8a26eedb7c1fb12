/*
 * Plays the far end of a TCP connection inside the test process, so that link code runs against a
 * script instead of a socket. The connector hands out connections that share one ScriptedServer: a
 * send is recorded there and shown to the responder, which may queue an answer, and a receive
 * takes bytes off the front of that queue. The state belongs to the server and not to the
 * connection, so a test can inspect it afterwards, and what is still queued carries over to the
 * next connection.
 */
#include "ScriptedServer.h"

#include "link/net/Telnet.h"
#include "link/net/TelnetReader.h"

#include <algorithm>
#include <thread>

namespace zelvano::test {
namespace {

using namespace net::telnet;

class ScriptedConnection final : public net::TcpConnection {
public:
    explicit ScriptedConnection(std::shared_ptr<ScriptedServer> server) : m_server(std::move(server)) {}

    std::optional<std::size_t> send(const std::uint8_t* data, std::size_t count) override
    {
        // nullopt means the connection has ended; a full buffer gives 0 instead, and callers must
        // keep the two apart.
        if (gone()) {
            return std::nullopt;
        }
        // With a sendLimit of 3, a send of 5 bytes takes 3: the responder sees those 3, and the
        // client has to send the other 2 again. With 0 the responder is not called.
        const std::size_t taken = std::min(count, m_server->sendLimit);
        const std::vector<std::uint8_t> request(data, data + taken);
        m_server->sent.insert(m_server->sent.end(), request.begin(), request.end());
        if (m_server->responder && taken > 0) {
            m_server->responder(*m_server, request);
        }
        return taken;
    }

    std::optional<std::size_t> receive(std::uint8_t* buffer, std::size_t maxCount) override
    {
        if (gone()) {
            return std::nullopt;
        }
        // The refill runs before the count is worked out, so its bytes leave in this same call.
        // With endsAfterQueue set it is not reached, because an empty queue already counts as the
        // end above.
        if (m_server->pending.empty() && m_server->refill) {
            m_server->refill(*m_server);
        }
        // Ten queued bytes with a pieceSize of 4 and a large buffer come out as 4, 4 and 2.
        const std::size_t count = std::min({maxCount, m_server->pieceSize, m_server->pending.size()});
        std::copy_n(m_server->pending.begin(), count, buffer);
        m_server->pending.erase(m_server->pending.begin(),
                                m_server->pending.begin() + static_cast<std::ptrdiff_t>(count));
        return count;
    }

    void waitUntilReadable(std::chrono::milliseconds bound) override
    {
        // Returns at once when receive() has something to report: queued bytes, a refill or the
        // end.
        if (m_server->pending.empty() && !m_server->refill && !gone()) {
            std::this_thread::sleep_for(bound);
        }
    }

    void waitUntilWritable(std::chrono::milliseconds bound) override
    {
        if (m_server->sendLimit == 0) {
            std::this_thread::sleep_for(bound);
        }
    }

    void endSending() override { m_server->clientDone = true; }

private:
    // Either way of ending waits for the queue to run empty, so a last answer is still delivered
    // before the end shows.
    bool gone() const
    {
        const bool ends = m_server->endsAfterQueue || (m_server->endsWhenClientDoes && m_server->clientDone);
        return ends && m_server->pending.empty();
    }

    std::shared_ptr<ScriptedServer> m_server;
};

// The com-port requests among a client's bytes.
class RequestCollector final : public net::TelnetListener {
public:
    void onData(std::uint8_t) override {}
    void onOption(std::uint8_t verb, std::uint8_t option) override { options.push_back({verb, option}); }
    void onSubnegotiation(std::uint8_t option, std::span<const std::uint8_t> payload) override
    {
        if (option == kComPort) {
            requests.emplace_back(payload.begin(), payload.end());
        }
    }
    std::vector<std::vector<std::uint8_t>> options;
    std::vector<std::vector<std::uint8_t>> requests;
};

} // namespace

net::TcpConnector scriptedConnector(std::shared_ptr<ScriptedServer> server, std::string refusing)
{
    return [server, refusing](const net::NetAddress&, std::chrono::milliseconds) -> net::TcpConnectResult {
        if (!refusing.empty()) {
            return {nullptr, refusing};
        }
        ++server->connections;
        // The server outlives its connections. Left set by an earlier client, this flag would end
        // the new connection before its first send whenever the queue is empty.
        server->clientDone = false;
        if (server->onConnect) {
            server->onConnect(*server);
        }
        return {std::make_unique<ScriptedConnection>(server), {}};
    };
}

void answerLikeSer2net(ScriptedServer& server, const std::vector<std::uint8_t>& request)
{
    // The reader lives for one call, so a request split over two sends is not put together again
    // here.
    net::TelnetReader reader;
    RequestCollector collected;
    reader.feed(request, collected);
    for (const auto& option : collected.options) {
        if (option == std::vector<std::uint8_t>{WILL, kComPort}) {
            server.queue({IAC, DO, kComPort});
        }
    }
    for (std::vector<std::uint8_t> answer : collected.requests) {
        // Overrides are looked up by the client's command byte, before 100 is added to it. The
        // command byte stays and the value behind it is replaced.
        const auto changed = server.answerOverrides.find(answer[0]);
        if (changed != server.answerOverrides.end()) {
            answer.resize(1);
            answer.insert(answer.end(), changed->second.begin(), changed->second.end());
        }
        // A server's answer carries the command plus 100: the request {1, 0, 0, 75, 0} comes back
        // as {101, 0, 0, 75, 0}.
        answer[0] = static_cast<std::uint8_t>(answer[0] + 100);
        server.queue(comPortFrame(answer));
    }
}

std::vector<std::uint8_t> comPortFrame(const std::vector<std::uint8_t>& payload)
{
    std::vector<std::uint8_t> frame;
    appendSubnegotiation(frame, kComPort, payload);
    return frame;
}

} // namespace zelvano::test
