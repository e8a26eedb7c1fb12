// The network port's reader of a serial device server's telnet stream, on whatever a server may
// send. Input: the size of the pieces the bytes come in (1-16), then the server's bytes.
// The reader must find the same line data, options and subnegotiations whatever the pieces, its
// line data must be what a plain scan of the stream finds, and the port must hand exactly that data
// on when the server has agreed to everything.

#include "link/net/Rfc2217Port.h"
#include "link/net/Telnet.h"
#include "link/net/TelnetReader.h"
#include "support/FuzzCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zelvano::fuzz {
namespace {

using namespace net::telnet;
using Bytes = std::vector<std::uint8_t>;

// Every event as bytes: 'd' data, 'o' verb option, 's' option length payload.
class EventLog final : public net::TelnetListener {
public:
    void onData(std::uint8_t byte) override
    {
        events.insert(events.end(), {'d', byte});
        data.push_back(byte);
    }
    void onOption(std::uint8_t verb, std::uint8_t option) override
    {
        events.insert(events.end(), {'o', verb, option});
    }
    void onSubnegotiation(std::uint8_t option, std::span<const std::uint8_t> payload) override
    {
        check(payload.size() <= net::TelnetReader::kMaxSubnegotiation, "subnegotiation within its limit");
        events.insert(events.end(), {'s', option, static_cast<std::uint8_t>(payload.size())});
        events.insert(events.end(), payload.begin(), payload.end());
    }
    Bytes events;
    Bytes data;
};

// The line data of a stream by a plain scan: a command takes the bytes its kind has, a
// subnegotiation runs to IAC SE, and an IAC followed by another command inside it ends it there.
Bytes scanData(std::span<const std::uint8_t> stream)
{
    Bytes data;
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return k < stream.size() ? stream[k] : std::uint8_t{0}; };
    while (i < stream.size()) {
        if (stream[i] != IAC) {
            data.push_back(stream[i++]);
            continue;
        }
        if (i + 1 >= stream.size()) {
            break;
        }
        const std::uint8_t kind = stream[i + 1];
        if (kind == IAC) {
            data.push_back(IAC);
            i += 2;
        } else if (kind >= WILL) {
            i += 3;
        } else if (kind == SB) {
            std::size_t k = i + 3;
            while (k < stream.size() && !(stream[k] == IAC && at(k + 1) != IAC)) {
                k += stream[k] == IAC ? 2 : 1;
            }
            // k at the IAC that ends the subnegotiation (IAC SE, skipped) or cuts it short (IAC X,
            // taken as the command X next).
            i = k + 1 < stream.size() && stream[k + 1] == SE ? k + 2 : k;
        } else {
            i += 2;
        }
    }
    return data;
}

class ScriptConnection final : public net::TcpConnection {
public:
    ScriptConnection(std::span<const std::uint8_t> bytes, std::size_t piece) : m_bytes(bytes), m_piece(piece)
    {
    }
    std::optional<std::size_t> send(const std::uint8_t*, std::size_t count) override { return count; }
    std::optional<std::size_t> receive(std::uint8_t* buffer, std::size_t maxCount) override
    {
        // A client done sending is let go once the script is through, as a server does.
        if (m_clientDone && m_taken == m_bytes.size()) {
            return std::nullopt;
        }
        const std::size_t count = std::min({maxCount, m_piece, m_bytes.size() - m_taken});
        std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_taken), count, buffer);
        m_taken += count;
        return count;
    }
    void waitUntilReadable(std::chrono::milliseconds) override {}
    void waitUntilWritable(std::chrono::milliseconds) override {}
    void endSending() override { m_clientDone = true; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_piece;
    std::size_t m_taken = 0;
    bool m_clientDone = false;
};

} // namespace
} // namespace zelvano::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zelvano;
    using namespace zelvano::fuzz;
    if (size < 1) {
        return 0;
    }
    const std::size_t piece = data[0] % 16 + 1;
    const std::span<const std::uint8_t> stream(data + 1, size - 1);

    EventLog whole;
    net::TelnetReader().feed(stream, whole);
    EventLog pieces;
    net::TelnetReader reader;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        reader.feed(stream.subspan(at, std::min(piece, stream.size() - at)), pieces);
    }
    check(whole.events == pieces.events, "the same events whatever the pieces");
    check(whole.data == scanData(stream), "the line data a plain scan finds");

    const net::Rfc2217Timeouts none{std::chrono::milliseconds(0), std::chrono::milliseconds(0),
                                    std::chrono::milliseconds(0)};
    net::Rfc2217Port port(
        [&](const net::NetAddress&, std::chrono::milliseconds) {
            return net::TcpConnectResult{std::make_unique<ScriptConnection>(stream, piece), {}};
        },
        none);
    if (port.open("rfc2217://[::1]:2001", kDriveBaudRate)) {
        Bytes read;
        std::uint8_t byte = 0;
        while (port.read(&byte, 1) == 1) {
            read.push_back(byte);
        }
        check(read == whole.data, "an agreed port hands on every byte of line data");
    }
    return 0;
}
