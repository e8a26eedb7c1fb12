#include "support/DelayedLink.h"

#include <unistd.h>

#include <cstdlib>

namespace zelvano::test {

DelayedLink::DelayedLink(int roundTripMs)
    : m_name("zv" + std::to_string(::getpid()) + "r" + std::to_string(roundTripMs)),
      m_prefix("10.213." + std::to_string(::getpid() % 200 + roundTripMs % 50))
{
    const std::string near = m_name + "a";
    const std::string far = m_name + "b";
    const std::string delay = std::to_string(roundTripMs * 500) + "us";
    const std::string inside = "ip netns exec " + m_name + " ";
    const char* steps[][2] = {
        {"", "ip netns add NAME"},
        {"", "ip link add NEAR type veth peer name FAR"},
        {"", "ip link set FAR netns NAME"},
        {"", "ip addr add PREFIX.1/24 dev NEAR"},
        {"", "ip link set NEAR up"},
        {"in", "ip addr add PREFIX.2/24 dev FAR"},
        {"in", "ip link set FAR up"},
        {"in", "ip link set lo up"},
        {"", "tc qdisc add dev NEAR root netem delay DELAY"},
        {"in", "tc qdisc add dev FAR root netem delay DELAY"},
    };
    for (const auto& step : steps) {
        std::string command = step[1];
        for (const auto& [word, value] :
             {std::pair{std::string("NAME"), m_name}, std::pair{std::string("NEAR"), near},
              std::pair{std::string("FAR"), far}, std::pair{std::string("PREFIX"), m_prefix},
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
