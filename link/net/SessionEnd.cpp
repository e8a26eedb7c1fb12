/*
 * Ends a TCP session from the client's side and remembers per server address when this process
 * last did so. endSession stops sending and drains the connection until the peer ends it, the
 * bound passes or stop() holds. The notes go into one table shared by the process's threads, where
 * closedJustNow looks them up under the same lock.
 */
#include "link/net/SessionEnd.h"

#include "link/LongWait.h"

#include <array>
#include <map>
#include <mutex>
#include <string>

namespace zelvano::net {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kDropChunk = 4096;

// Several drives close their servers from threads of their own.
struct Closes {
    std::mutex lock;
    std::map<std::string, Clock::time_point> at;
};

Closes& closes()
{
    static Closes all;
    return all;
}

} // namespace

void endSession(TcpConnection& connection, std::chrono::milliseconds bound, const std::function<bool()>& stop)
{
    connection.endSending();
    const Clock::time_point deadline = Clock::now() + bound;
    std::array<std::uint8_t, kDropChunk> dropped;
    LongWaitPacer pacer;
    for (;;) {
        const std::optional<std::size_t> got = connection.receive(dropped.data(), dropped.size());
        if (!got) {
            return;
        }
        // Tested after each receive that finds the connection alive, also when bytes came, so a
        // server that keeps sending does not stretch the bound.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || stop()) {
            return;
        }
        if (*got == 0) {
            connection.waitUntilReadable(std::min(left, kLongWaitSlice));
        }
        pacer.tick();
    }
}

void noteSessionClosed(const NetAddress& address)
{
    Closes& all = closes();
    const std::lock_guard<std::mutex> held(all.lock);
    all.at[address.text()] = Clock::now();
}

bool closedJustNow(const NetAddress& address)
{
    Closes& all = closes();
    const std::lock_guard<std::mutex> held(all.lock);
    const auto found = all.at.find(address.text());
    return found != all.at.end() && Clock::now() - found->second < kReopenWindow;
}

} // namespace zelvano::net
