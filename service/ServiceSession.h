#pragma once

#include "link/LinkResult.h"
#include "pages/model/OperatingDataView.h"

#include <cstdint>
#include <functional>

namespace zelvano {

class Clock;
class DriveConnection;
class DriveExchange;
class OperatingDataView;
class PortList;
class SerialPort;
class ServiceHost;
class SettingsView;
struct DriveLine;

// The main dialog's behaviour without its widgets: connecting and disconnecting, the drive
// buttons, the connect sequence and the configuration write, the ventilation poll and
// the operating-data page's two requests. Every handler blocks until its exchanges are over.
//
// While a handler runs the session is busy: a press that arrives meanwhile is dropped, whatever
// its way in (an accessibility action or a queued signal is handled while an exchange waits), and
// the window refuses to close. Polls from timers do nothing while an exchange runs, so no exchange
// starts inside another; while a handler only waits for the technician they go on.
class ServiceSession final : public OperatingDataPoller {
public:
    // The connect sequence identifies for up to this many whole seconds before it gives up.
    static constexpr std::int64_t kIdentifyRetrySeconds = 10;

    ServiceSession(const DriveLine& line, SettingsView& settings, OperatingDataView& data);

    [[nodiscard]] bool busy() const;
    [[nodiscard]] bool connected() const;

    // The connect button, "Verbinden" / "Trennen".
    void onConnect();
    // Buttons "Auf", "Zu", "Stop", "Reset": one Action exchange with the button's code.
    void onAction(std::uint8_t code);
    void onVentilate();
    void onPositionReset();
    void onMasterReset();
    // The button "Konfiguration lesen": the connect sequence.
    void readConfiguration();
    // The button "Konfiguration schreiben"; true when every value was written.
    bool writeConfiguration();

    // The ventilation poll timer: polls the ventilation state while the operating-data page has no window.
    void onVentilationPollTick(bool operatingDataPageExists);
    LinkResult onGetOperatingData() override;
    LinkResult onGetSlowOperatingData() override;
    // The page saw the drive finish locking: the slow poll runs once the fast poll has returned.
    void requestSlowPoll() override { m_slowPollRequested = true; }

    // Menu "?": disconnects while the About box (showAbout) is open, then reconnects if it was
    // connected before.
    void onAbout(const std::function<void()>& showAbout);
    // Runs work (the firmware update) as one busy handler.
    void runBusy(const std::function<void()>& work);
    // The dialog's end: EndConnection without waiting for a reply, then the port is closed.
    void shutdown();

private:
    struct DriveValues;

    void connectSequence();
    [[nodiscard]] bool identifyWithRetries();
    [[nodiscard]] bool readDriveValues(DriveValues& values);
    void showDriveValues(const DriveValues& values);
    void resetAndReadEndPositions(std::uint8_t code);
    void disconnect();
    [[nodiscard]] bool openPort();
    [[nodiscard]] LinkResult checked(LinkResult result);

    SerialPort& m_port;
    DriveExchange& m_exchange;
    DriveConnection& m_connection;
    PortList& m_ports;
    ServiceHost& m_host;
    Clock& m_clock;
    SettingsView& m_settings;
    OperatingDataView& m_data;
    bool m_slowPollRequested = false;
};

} // namespace zelvano
