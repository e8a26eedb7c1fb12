#pragma once

#include <string>
#include <vector>

namespace zelvano::test {

// A network namespace of the test's own, joined to the test's by a veth pair whose two ends each
// hold every packet for half the round trip (tc netem; no delay for a round trip of 0). Needs the
// rights and, for a delay, the kernel's netem; where the machine does not allow it, ready() is false
// and whyNot() says what failed.
class DelayedLink {
public:
    explicit DelayedLink(int roundTripMs);
    ~DelayedLink();
    DelayedLink(const DelayedLink&) = delete;
    DelayedLink& operator=(const DelayedLink&) = delete;

    [[nodiscard]] bool ready() const { return m_whyNot.empty(); }
    [[nodiscard]] const std::string& whyNot() const { return m_whyNot; }
    // The address inside the namespace, where a server listens.
    [[nodiscard]] const std::string& farAddress() const { return m_farAddress; }
    // The command prefix that runs a program inside the namespace.
    [[nodiscard]] std::vector<std::string> launcher() const
    {
        return {"/usr/sbin/ip", "netns", "exec", m_name};
    }

private:
    bool run(const std::string& command);

    std::string m_name;
    std::string m_nearAddress;
    std::string m_farAddress;
    std::string m_whyNot;
};

} // namespace zelvano::test
