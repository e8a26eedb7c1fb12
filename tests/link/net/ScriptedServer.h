#pragma once

#include "link/net/TcpConnection.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zelvano::test {

// The server's side of a connection in memory: it records every byte the client sends and serves
// the bytes a test queues, in pieces of at most pieceSize. A responder sees each send and may queue
// the answer, so scripts answer the requests as a server does. A wait with nothing to serve sleeps
// out its bound, as the system's wait would.
class ScriptedServer {
public:
    std::vector<std::uint8_t> sent;
    std::function<void(ScriptedServer&, const std::vector<std::uint8_t>& request)> responder;
    std::size_t pieceSize = 4096;
    // The server ends the connection once everything queued has been received.
    bool endsAfterQueue = false;
    // Sends take only this many bytes at a time (0: none at all, a full buffer).
    std::size_t sendLimit = SIZE_MAX;
    // The server ends the connection once the client is done sending and all queued was received.
    bool endsWhenClientDoes = true;
    // The client said it is done sending.
    bool clientDone = false;

    // Called when everything queued has been received: a server that never stops sending queues more.
    std::function<void(ScriptedServer&)> refill;
    // Called at each new connection, before the client sends anything.
    std::function<void(ScriptedServer&)> onConnect;

    // Com-port commands answered with these values instead of the value asked for.
    std::map<std::uint8_t, std::vector<std::uint8_t>> answerOverrides;

    void queue(const std::vector<std::uint8_t>& bytes)
    {
        pending.insert(pending.end(), bytes.begin(), bytes.end());
    }

    std::deque<std::uint8_t> pending;
    int connections = 0;
};

// A connector onto the script; refusing: the system's reason for no connection, if any.
[[nodiscard]] net::TcpConnector scriptedConnector(std::shared_ptr<ScriptedServer> server,
                                                  std::string refusing = {});

// What ser2net answers on connecting and to the com-port agreement and the settings: the server's
// own requests first, then each com-port request answered with its value.
void answerLikeSer2net(ScriptedServer& server, const std::vector<std::uint8_t>& request);

// The subnegotiation IAC SB 44 payload IAC SE.
[[nodiscard]] std::vector<std::uint8_t> comPortFrame(const std::vector<std::uint8_t>& payload);

} // namespace zelvano::test
