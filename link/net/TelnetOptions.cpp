/*
 * Negotiates telnet options, keeping one state per option for our side and one for the server's.
 * start() offers and requests the listed options and marks them as asked; receive() moves a state
 * with each command and appends a reply only where one is due; comPort() reads the outcome for the
 * com-port option.
 */
#include "link/net/TelnetOptions.h"

#include "link/net/Telnet.h"

#include <algorithm>
#include <iterator>

namespace zelvano::net {

using namespace telnet;

namespace {

constexpr std::uint8_t kOurOptions[] = {kComPort, kBinary, kSuppressGoAhead};
constexpr std::uint8_t kTheirOptions[] = {kBinary, kSuppressGoAhead};

template <std::size_t N> bool listed(const std::uint8_t (&options)[N], std::uint8_t option)
{
    return std::find(std::begin(options), std::end(options), option) != std::end(options);
}

} // namespace

void TelnetOptions::start(std::vector<std::uint8_t>& out)
{
    m_ours.fill(State::No);
    m_theirs.fill(State::No);
    for (const std::uint8_t option : kOurOptions) {
        appendOption(out, WILL, option);
        m_ours[option] = State::Asked;
    }
    for (const std::uint8_t option : kTheirOptions) {
        appendOption(out, DO, option);
        m_theirs[option] = State::Asked;
    }
    m_started = true;
}

void TelnetOptions::receive(std::uint8_t verb, std::uint8_t option, std::vector<std::uint8_t>& out)
{
    const bool aboutUs = verb == DO || verb == DONT;
    const bool enable = verb == DO || verb == WILL;
    State& state = aboutUs ? m_ours[option] : m_theirs[option];
    const bool wanted = aboutUs ? listed(kOurOptions, option) : listed(kTheirOptions, option);
    const std::uint8_t yes = aboutUs ? WILL : DO;
    const std::uint8_t no = aboutUs ? WONT : DONT;
    if (enable) {
        if (!wanted) {
            appendOption(out, no, option);
            state = State::No;
        } else if (state == State::No) {
            // Only a proposal the server makes by itself gets this reply. A yes to our own request
            // finds the state Asked and a repeated yes finds it Yes; answering those could keep
            // both sides replying without end.
            appendOption(out, yes, option);
        }
        state = wanted ? State::Yes : State::No;
        return;
    }
    if (state == State::Yes) {
        appendOption(out, no, option);
    }
    state = State::No;
}

TelnetOptions::Agreement TelnetOptions::comPort() const
{
    switch (m_ours[kComPort]) {
    case State::Yes:
        return Agreement::Accepted;
    case State::Asked:
        return Agreement::Pending;
    case State::No:
        break;
    }
    // Before start() the state may be No too, but nothing has been refused yet.
    return m_started ? Agreement::Refused : Agreement::Pending;
}

} // namespace zelvano::net
