#pragma once

#include "link/LinkResult.h"
#include "pages/model/OperatingDataView.h"
#include "service/Outcome.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace zelvano {

class Clock;
class DriveConnection;
class DriveExchange;
class Notices;
class OperatingDataView;
class PortList;
class SerialPort;
class SettingsView;
struct DriveLine;

// The main dialog's behaviour without its widgets: connecting and disconnecting, the drive
// buttons, the connect sequence and the configuration write, the ventilation poll and
// the operating-data page's two requests. Every handler blocks until its exchanges are over.
//
// While a handler runs the session is busy: a press that arrives meanwhile is dropped, whatever
// its way in (an accessibility action or a queued signal is handled while an exchange waits), and
// the window refuses to close. Polls from timers do nothing while an exchange runs, so no exchange
// starts inside another; while a handler only waits for the technician they go on. Each handler
// tells how it ended: a press that is dropped ends cancelled, a failure with the failure whose box
// was shown.
class ServiceSession final : public OperatingDataPoller {
public:
    // The connect sequence identifies for up to this many whole seconds before it gives up.
    static constexpr std::int64_t kIdentifyRetrySeconds = 10;

    ServiceSession(const DriveLine& line, Notices& notices, SettingsView& settings, OperatingDataView& data);

    [[nodiscard]] bool busy() const;
    [[nodiscard]] bool connected() const;

    // The connect button, "Verbinden" / "Trennen".
    Outcome onConnect();
    // Buttons "Auf", "Zu", "Stop", "Reset": one Action exchange with the button's code.
    Outcome onAction(std::uint8_t code);
    Outcome onVentilate();
    Outcome onPositionReset();
    // Ends cancelled when the technician does not confirm.
    Outcome onMasterReset();
    // The button "Konfiguration lesen": the connect sequence.
    Outcome readConfiguration();
    // The button "Konfiguration schreiben"; done when every value was written.
    Outcome writeConfiguration();

    // The ventilation poll timer: polls the ventilation state while the operating-data page has no window.
    void onVentilationPollTick(bool operatingDataPageExists);
    LinkResult onGetOperatingData() override;
    LinkResult onGetSlowOperatingData() override;
    // The page saw the drive finish locking: the slow poll runs once the fast poll has returned.
    void requestSlowPoll() override { m_slowPollRequested = true; }

    // Menu "?": disconnects while the About box (showAbout) is open, then reconnects if it was
    // connected before.
    Outcome onAbout(const std::function<void()>& showAbout);
    // Runs work (the firmware update) as one busy handler.
    void runBusy(const std::function<void()>& work);
    // The dialog's end: EndConnection without waiting for a reply, then the port is closed.
    void shutdown();

private:
    struct DriveValues;

    Outcome connectSequence();
    [[nodiscard]] Outcome identifyWithRetries();
    [[nodiscard]] Outcome readDriveValues(DriveValues& values);
    void showDriveValues(const DriveValues& values);
    Outcome resetAndReadEndPositions(std::uint8_t code);
    Outcome disconnect();
    [[nodiscard]] Outcome openPort();
    [[nodiscard]] LinkResult checked(LinkResult result);
    // The exchange's result judged as checked does, as a handler's outcome.
    [[nodiscard]] Outcome check(LinkResult result);
    // check for the configuration write's step, its box saying what of the configuration is written.
    [[nodiscard]] Outcome checkWrite(LinkResult result, std::size_t step);

    SerialPort& m_port;
    DriveExchange& m_exchange;
    DriveConnection& m_connection;
    PortList& m_ports;
    Notices& m_notices;
    Clock& m_clock;
    SettingsView& m_settings;
    OperatingDataView& m_data;
    bool m_slowPollRequested = false;
};

} // namespace zelvano
