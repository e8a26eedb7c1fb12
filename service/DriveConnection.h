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

// The one owner of the connection's state: the connected flag every poller looks at, the guards that
// keep exchanges from nesting, and the window's look of the connection (connect button, drive
// controls, status pane 0, ventilation indicator), which change only through the transitions below.
class DriveConnection final : public FailureBoxes {
public:
    // The ways into the disconnected look. Each takes its own fixed steps in a fixed order.
    enum class Drop : std::uint8_t {
        ByTechnician,    // "Trennen", after EndConnection
        LineLost,        // an exchange timed out
        NotTheDrive,     // something else than the drive answered
        UpdateStarts,    // the firmware update takes the line over
        UpdateEnds,      // the firmware update has ended, whatever its outcome
        AboutBoxOpens,   // the About box holds the line closed while it is open
        ReconnectFailed, // the connect after the About box did not succeed
        IdentifyFailed,  // the connect sequence's identify failed
        Cancelled,       // the program is being stopped during an exchange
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

    [[nodiscard]] bool connected() const { return m_connected; }
    // The flag alone, for a caller that starts on a drive it connected by its own means (a benchmark
    // of the exchanges, a test of one exchange's boxes); the look stays as it is.
    void setConnectedFlag(bool on) { m_connected = on; }
    // A handler of the technician's runs (its exchanges, its questions and dialogs): a second press,
    // whatever its way in, is dropped, and the window refuses to close.
    [[nodiscard]] bool busy() const { return m_handlers > 0 || m_exchanges > 0; }
    // Polls run whenever the program is connected and no exchange runs: also while a handler waits
    // for the technician in a dialog of its own.
    [[nodiscard]] bool pollAllowed() const { return m_connected && m_exchanges == 0; }
    [[nodiscard]] Guard handlerGuard() { return Guard(m_handlers); }
    [[nodiscard]] Guard exchangeGuard() { return Guard(m_exchanges); }

    // The connect sequence read every value: the indicator, then the connected look.
    void becomeConnected(bool ventilating);
    // The identify answered: pane 0 says so before the connect sequence's reads.
    void identified();
    void drop(Drop cause);
    // What the drive last reported of its ventilation, while connected.
    void showVentilation(bool on);
    // During the update: pane 0 shows its phase, and the connect button is held while the
    // bootloader runs.
    void showUpdatePhase(const std::string& status);
    void holdConnectButton(bool held);

    // An exchange's result above the link: a failure shows its box; a time-out or a reply from
    // something else drops the connection first. LinkResult::NotTheDrive and LinkResult::StatusError come
    // back as LinkResult::Rejected; a cancelled exchange drops the flag and shows nothing. The detail
    // goes into the box.
    [[nodiscard]] LinkResult checkReply(LinkResult result, const std::string& detail = {});
    // A failure box with the polls held off while it is open; the connection stays as it was, so a
    // failed connect does not come out of the box connected.
    void showFailure(const Failure& failure) override;

private:
    enum class Step : std::uint8_t {
        ClearFlag,
        ClosePort,
        Caption,
        Controls,
        Status,
        Ventilation,
        EnableConnect
    };
    void take(Step step);

    SerialPort& m_port;
    const DriveExchange& m_exchange;
    ConnectionView& m_look;
    Notices& m_notices;
    bool m_connected = false;
    int m_handlers = 0;
    int m_exchanges = 0;
};

} // namespace zelvano
