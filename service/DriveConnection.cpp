#include "DriveConnection.h"

#include "link/DriveExchange.h"
#include "link/SerialPort.h"
#include "service/ConnectionView.h"
#include "service/DriveTexts.h"
#include "service/Notices.h"
#include "service/RequestText.h"
#include "service/ServiceTexts.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <span>

namespace zelvano {
namespace {

using State = DriveConnection::State;
using Event = DriveConnection::Event;

// One change of the window's look of the connection, or of its port.
enum class Change : std::uint8_t {
    ClosePort,
    CaptionConnect,
    CaptionDisconnect,
    ControlsOn,
    ControlsOff,
    StatusConnected,
    StatusDisconnected,
    IndicatorOff,
    ConnectEnabled,
};

// The most changes one event shows.
constexpr std::size_t kMostChanges = 5;

// The changes an event shows, in the order the window has always shown them.
class Look {
public:
    constexpr Look(std::initializer_list<Change> changes) : m_count(changes.size())
    {
        std::copy(changes.begin(), changes.end(), m_changes.begin());
    }
    [[nodiscard]] constexpr std::span<const Change> changes() const { return {m_changes.data(), m_count}; }

private:
    std::array<Change, kMostChanges> m_changes{};
    std::size_t m_count;
};

struct Transition {
    Event event;
    std::optional<State> from; // every state when empty
    std::optional<State> to;   // the state stays when empty
    Look look;
};

using enum Change;
constexpr Look kAboutBoxOpens{ControlsOff, ClosePort};

// (state, event) -> (state, look); the first row that matches counts.
constexpr std::array kTransitions{
    Transition{Event::Identified, {}, {}, {StatusConnected}},
    Transition{Event::ValuesRead, {}, State::Connected, {CaptionDisconnect, ControlsOn}},
    Transition{Event::ConnectAbandoned, {}, {}, {CaptionConnect, ClosePort}},
    Transition{Event::ByTechnician,
               {},
               State::Disconnected,
               {ClosePort, ControlsOff, CaptionConnect, StatusDisconnected, IndicatorOff}},
    Transition{Event::LineLost,
               {},
               State::Disconnected,
               {ClosePort, CaptionConnect, ControlsOff, StatusDisconnected, IndicatorOff}},
    Transition{Event::NotTheDrive,
               {},
               State::Disconnected,
               {ControlsOff, ClosePort, CaptionConnect, StatusDisconnected, IndicatorOff}},
    Transition{Event::UpdateStarts, {}, State::Disconnected, {CaptionConnect, ControlsOff, IndicatorOff}},
    Transition{Event::UpdateEnds,
               {},
               State::Disconnected,
               {StatusDisconnected, ClosePort, CaptionConnect, ConnectEnabled}},
    Transition{Event::AboutBoxOpens, State::Connected, State::AboutBoxOpen, kAboutBoxOpens},
    Transition{Event::AboutBoxOpens, {}, {}, kAboutBoxOpens},
    Transition{Event::ReconnectFailed, {}, State::Disconnected, {CaptionConnect, IndicatorOff}},
    Transition{Event::Cancelled, {}, State::Disconnected, {}},
};

constexpr const Transition* transitionFor(State state, Event event)
{
    const auto* row =
        std::find_if(kTransitions.begin(), kTransitions.end(), [state, event](const Transition& t) {
            return t.event == event && (!t.from || *t.from == state);
        });
    return row == kTransitions.end() ? nullptr : row;
}

constexpr bool everyEventLeadsSomewhereFromEveryState()
{
    for (int e = 0; e <= static_cast<int>(Event::Cancelled); ++e) {
        for (int s = 0; s <= static_cast<int>(State::AboutBoxOpen); ++s) {
            if (transitionFor(static_cast<State>(s), static_cast<Event>(e)) == nullptr) {
                return false;
            }
        }
    }
    return true;
}
static_assert(everyEventLeadsSomewhereFromEveryState());

// The one place the connection's look is shown.
void show(const Look& look, SerialPort& port, ConnectionView& view)
{
    for (const Change change : look.changes()) {
        switch (change) {
        case ClosePort:
            port.close();
            break;
        case CaptionConnect:
            view.setConnectCaption(text::kConnect);
            break;
        case CaptionDisconnect:
            view.setConnectCaption(text::kDisconnect);
            break;
        case ControlsOn:
            view.enableDriveControls(true);
            break;
        case ControlsOff:
            view.enableDriveControls(false);
            break;
        case StatusConnected:
            view.setStatusText(text::kConnected);
            break;
        case StatusDisconnected:
            view.setStatusText(text::kDisconnected);
            break;
        case IndicatorOff:
            view.showVentilation(false);
            break;
        case ConnectEnabled:
            view.setConnectEnabled(true);
            break;
        }
    }
}

} // namespace

DriveConnection::DriveConnection(SerialPort& port, const DriveExchange& exchange, ConnectionView& look,
                                 Notices& notices)
    : m_port(port), m_exchange(exchange), m_look(look), m_notices(notices)
{
}

void DriveConnection::take(Event event)
{
    const Transition& transition = *transitionFor(m_state, event);
    // The state goes first, so no poll starts from inside a change of the look.
    m_state = transition.to.value_or(m_state);
    show(transition.look, m_port, m_look);
}

void DriveConnection::becomeConnected(bool ventilating)
{
    m_look.showVentilation(ventilating);
    take(Event::ValuesRead);
}

void DriveConnection::showVentilation(bool on)
{
    m_look.showVentilation(on);
}

void DriveConnection::showUpdatePhase(const std::string& status)
{
    m_look.setStatusText(status);
}

void DriveConnection::holdConnectButton(bool held)
{
    m_look.setConnectEnabled(!held);
}

namespace {

// A box's detail followed by the caller's own lines.
std::string joined(const std::string& detail, const std::string& more)
{
    return detail.empty() ? more : more.empty() ? detail : detail + "\n" + more;
}

} // namespace

LinkResult DriveConnection::checkReply(LinkResult result, const std::string& detail)
{
    switch (result) {
    case LinkResult::Timeout:
        take(Event::LineLost);
        showFailure({FailureKind::Timeout, detail});
        return result;
    case LinkResult::NotTheDrive:
        take(Event::NotTheDrive);
        showFailure({FailureKind::NotTheDrive, detail});
        return LinkResult::Rejected;
    case LinkResult::LineLost: {
        // The port's reason outlives the close.
        const std::string reason = m_port.lastError();
        take(Event::LineLost);
        Failure lost = lineLostDuring(FailureKind::Timeout, reason);
        lost.detail = joined(lost.detail, detail);
        showFailure(lost);
        return result;
    }
    case LinkResult::StatusError:
        showFailure(
            {FailureKind::StatusError,
             joined(refusedText(m_exchange.lastCommand(), m_exchange.lastArgument(), m_exchange.lastStatus()),
                    detail),
             m_exchange.lastStatus()});
        return LinkResult::Rejected;
    case LinkResult::ChecksumError:
        showFailure({FailureKind::ChecksumError,
                     joined(damagedReplyText(m_exchange.lastCommand(), m_exchange.lastArgument()), detail)});
        return result;
    case LinkResult::Overflow:
        showFailure({FailureKind::Overflow,
                     joined(overlongReplyText(m_exchange.lastCommand(), m_exchange.lastArgument()), detail)});
        return result;
    case LinkResult::Cancelled:
        take(Event::Cancelled);
        return result;
    default:
        return result;
    }
}

void DriveConnection::showFailure(const Failure& failure)
{
    const Guard open(m_openBoxes);
    m_notices.showFailure(failure);
}

} // namespace zelvano
