#pragma once

#include "link/LinkResult.h"
#include "service/FailureBoxes.h"

#include <cstdint>
#include <string>

namespace zelvano {

class ConnectionView;
class DriveExchange;
class Notices;
class SerialPort;

// The one owner of the connection's state: the state every poller looks at, the guards that keep
// exchanges from nesting, the hold on polls while a failure box is open, and the window's look of
// the connection (connect button, drive controls, status pane 0, ventilation indicator, the port
// closing), which changes only through the events below.
class DriveConnection final : public FailureBoxes {
public:
    enum class State : std::uint8_t {
        Disconnected, // the button offers "Verbinden"
        Connected,    // the connect sequence read every value; polls may run
        AboutBoxOpen, // the About box holds the line closed; the connect sequence follows it
    };

    // What happens to the connection. Each event sets the state and shows its own fixed look.
    enum class Event : std::uint8_t {
        Identified,       // the identify answered: pane 0 says so before the connect sequence's reads
        ValuesRead,       // the connect sequence read every value
        ConnectAbandoned, // the identify failed: the port closes and the button offers a new
                          // connect, the state stays as the exchange's check left it
        ByTechnician,     // "Trennen", after EndConnection
        LineLost,         // an exchange timed out
        NotTheDrive,      // something else than the drive answered
        UpdateStarts,     // the firmware update takes the line over
        UpdateEnds,       // the firmware update has ended, whatever its outcome
        AboutBoxOpens,    // the About box holds the line closed while it is open
        ReconnectFailed,  // the connect after the About box did not succeed
        Cancelled,        // the program is being stopped during an exchange
    };

    // Counts one guard for its lifetime.
    class Guard {
    public:
        explicit Guard(int& depth) : m_depth(depth) { ++m_depth; }
        ~Guard() { --m_depth; }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        int& m_depth;
    };

    DriveConnection(SerialPort& port, const DriveExchange& exchange, ConnectionView& look, Notices& notices);

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] bool connected() const { return m_state == State::Connected; }
    // A handler of the technician's runs (its exchanges, its questions and dialogs): a second press,
    // whatever its way in, is dropped, and the window refuses to close.
    [[nodiscard]] bool busy() const { return m_handlers > 0 || m_exchanges > 0; }
    // Polls run whenever the program is connected, no exchange runs and no failure box is open:
    // also while a handler waits for the technician in a dialog of its own.
    [[nodiscard]] bool pollAllowed() const { return connected() && m_exchanges == 0 && m_openBoxes == 0; }
    [[nodiscard]] Guard handlerGuard() { return Guard(m_handlers); }
    [[nodiscard]] Guard exchangeGuard() { return Guard(m_exchanges); }

    // Sets the state the event leads to, then shows the event's look.
    void take(Event event);
    // The connect sequence read every value: the indicator as the drive reported it, then
    // Event::ValuesRead.
    void becomeConnected(bool ventilating);
    // What the drive last reported of its ventilation, while connected.
    void showVentilation(bool on);
    // During the update: pane 0 shows its phase, and the connect button is held while the
    // bootloader runs.
    void showUpdatePhase(const std::string& status);
    void holdConnectButton(bool held);

    // An exchange's result above the link: a failure shows its box; a time-out or a reply from
    // something else drops the connection first. LinkResult::NotTheDrive and LinkResult::StatusError come
    // back as LinkResult::Rejected; a cancelled exchange drops the connection and shows nothing. The
    // detail goes into the box.
    [[nodiscard]] LinkResult checkReply(LinkResult result, const std::string& detail = {});
    // A failure box with the polls held while it is open; the state stays as it was.
    void showFailure(const Failure& failure) override;

private:
    SerialPort& m_port;
    const DriveExchange& m_exchange;
    ConnectionView& m_look;
    Notices& m_notices;
    State m_state = State::Disconnected;
    int m_handlers = 0;
    int m_exchanges = 0;
    int m_openBoxes = 0;
};

} // namespace zelvano
