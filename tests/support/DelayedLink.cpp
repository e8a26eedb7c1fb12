#include "support/DelayedLink.h"

#include <unistd.h>

#include <cstdlib>
#include <iterator>
#include <span>

namespace zelvano::test {
namespace {

// The pair's two addresses: a /30 of the range kept for network tests (198.18.0.0/15), one per
// process and round trip, so links of tests running side by side never share a subnet.
std::string pairAddress(int roundTripMs, int host)
{
    const unsigned subnet =
        (static_cast<unsigned>(::getpid()) % 1024) * 32 + static_cast<unsigned>(roundTripMs) % 32;
    const unsigned address = subnet * 4 + static_cast<unsigned>(host);
    return "198." + std::to_string(18 + (address >> 16)) + "." + std::to_string((address >> 8) & 0xFF) + "." +
           std::to_string(address & 0xFF);
}

} // namespace

DelayedLink::DelayedLink(int roundTripMs)
    : m_name("zv" + std::to_string(::getpid()) + "r" + std::to_string(roundTripMs)),
      m_nearAddress(pairAddress(roundTripMs, 1)), m_farAddress(pairAddress(roundTripMs, 2))
{
    const std::string near = m_name + "a";
    const std::string far = m_name + "b";
    const std::string delay = std::to_string(roundTripMs * 500) + "us";
    const std::string inside = "ip netns exec " + m_name + " ";
    const char* steps[][2] = {
        {"", "ip netns add NAME"},
        {"", "ip link add NEAR type veth peer name FAR"},
        {"", "ip link set FAR netns NAME"},
        {"", "ip addr add NEARADDRESS/30 dev NEAR"},
        {"", "ip link set NEAR up"},
        {"in", "ip addr add FARADDRESS/30 dev FAR"},
        {"in", "ip link set FAR up"},
        {"in", "ip link set lo up"},
        {"", "tc qdisc add dev NEAR root netem delay DELAY"},
        {"in", "tc qdisc add dev FAR root netem delay DELAY"},
    };
    // Without a delay the pair stays as it is: a namespace without netem.
    const std::size_t stepCount = roundTripMs > 0 ? std::size(steps) : std::size(steps) - 2;
    for (const auto& step : std::span(steps, stepCount)) {
        std::string command = step[1];
        for (const auto& [word, value] :
             {std::pair{std::string("NEARADDRESS"), m_nearAddress},
              std::pair{std::string("FARADDRESS"), m_farAddress}, std::pair{std::string("NAME"), m_name},
              std::pair{std::string("NEAR"), near}, std::pair{std::string("FAR"), far},
              std::pair{std::string("DELAY"), delay}}) {
            for (std::size_t at = command.find(word); at != std::string::npos; at = command.find(word)) {
                command.replace(at, word.size(), value);
            }
        }
        if (!run((step[0][0] != '\0' ? inside : std::string()) + command)) {
            return;
        }
    }
}

DelayedLink::~DelayedLink()
{
    // Removing the namespace removes its end of the pair, and with it the other end.
    std::system(
        ("ip netns del " + m_name + " >/dev/null 2>&1; ip link del " + m_name + "a >/dev/null 2>&1").c_str());
}

bool DelayedLink::run(const std::string& command)
{
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
        m_whyNot = "\"" + command + "\" failed";
        return false;
    }
    return true;
}

} // namespace zelvano::test
