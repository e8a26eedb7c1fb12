#pragma once

#include "CliEnvironment.h"
#include "CliOperatingData.h"
#include "CliOptions.h"
#include "ConsoleHost.h"
#include "FrameTrace.h"
#include "app/core/ServiceSession.h"
#include "link/Cancellation.h"
#include "link/DriveExchange.h"
#include "link/PortList.h"
#include "link/qt/QtSerialPort.h"
#include "pages/model/SettingsModel.h"
#include "update/BootloaderLink.h"

namespace zelvano::cli {

// Everything the main dialog owns for the life of the program, owned for one command: the port, the
// exchange, the port list, the session core, both pages as models and the bootloader link. It ends
// like the dialog: EndConnection without waiting, then the port is closed.
class CliSession {
public:
    CliSession(CliEnvironment& environment, const CliOptions& options, HostAnswers answers = {});
    ~CliSession();
    CliSession(const CliSession&) = delete;
    CliSession& operator=(const CliSession&) = delete;

    // The connect sequence; true when the drive is connected and every value has been read.
    [[nodiscard]] bool connect();
    // The exit code of the run so far: Interrupted after a stop request, else the first failure box,
    // else fallback.
    [[nodiscard]] ExitCode result(ExitCode fallback = ExitCode::Success) const;

    [[nodiscard]] ServiceSession& session() { return m_session; }
    [[nodiscard]] DriveExchange& exchange() { return m_exchange; }
    [[nodiscard]] PortList& ports() { return m_ports; }
    [[nodiscard]] ConsoleHost& host() { return m_host; }
    [[nodiscard]] SettingsModel& settings() { return m_settings; }
    [[nodiscard]] CliOperatingData& data() { return m_data; }
    [[nodiscard]] BootloaderLink& bootloader() { return m_bootloader; }
    [[nodiscard]] SerialPort& port() { return m_port; }
    [[nodiscard]] Clock& clock() { return m_clock; }
    // This drive's view of the process's stop request.
    [[nodiscard]] ChainCancel& cancel() { return m_cancel; }

private:
    Clock& m_clock;
    ConsoleHost m_host;
    ChainCancel m_cancel;
    QtSerialPort m_device;
    FrameTrace m_port;
    DriveExchange m_exchange;
    PortList m_ports;
    SettingsModel m_settings;
    CliOperatingData m_data;
    ServiceSession m_session;
    BootloaderLink m_bootloader;
};

} // namespace zelvano::cli
