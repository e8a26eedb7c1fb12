#pragma once

#include "CliEnvironment.h"
#include "CliOperatingData.h"
#include "CliOptions.h"
#include "ConsoleHost.h"
#include "DrivePauses.h"
#include "FrameTrace.h"
#include "link/Cancellation.h"
#include "link/DevicePort.h"
#include "pages/model/SettingsModel.h"
#include "service/DriveService.h"

namespace zelvano::cli {

// The command line's front end over DriveService for one command: the product port, the console
// host and both pages as models. It ends like the dialog: EndConnection without waiting, then the
// port is closed.
class CliSession {
public:
    CliSession(CliEnvironment& environment, const CliOptions& options, HostAnswers answers = {});
    CliSession(const CliSession&) = delete;
    CliSession& operator=(const CliSession&) = delete;

    // The connect sequence; true when the drive is connected and every value has been read.
    [[nodiscard]] bool connect();
    // The update's run check leaves the drive a pause to wait out: noted for whoever opens the drive
    // next, for a command that ends after the update, rather than waited out before it ends.
    void handOnRestartPause();
    // The exit code of the run so far: Interrupted after a stop request, else the first failure box,
    // else fallback.
    // A time-out is followed by one bootloader info request; the hint for a drive left in its
    // bootloader is given only when it answers.
    [[nodiscard]] ExitCode result(ExitCode fallback = ExitCode::Success);

    [[nodiscard]] DriveService& service() { return m_service; }
    [[nodiscard]] ServiceSession& session() { return m_service.session(); }
    [[nodiscard]] DriveExchange& exchange() { return m_service.exchange(); }
    [[nodiscard]] ConsoleHost& host() { return m_host; }
    [[nodiscard]] SettingsModel& settings() { return m_settings; }
    [[nodiscard]] CliOperatingData& data() { return m_data; }
    [[nodiscard]] Clock& clock() { return m_clock; }
    // This drive's view of the process's stop request.
    [[nodiscard]] ChainCancel& cancel() { return m_cancel; }

private:
    void askWhetherInBootloader();

    Clock& m_clock;
    ConsoleHost m_host;
    ChainCancel m_cancel;
    DevicePort m_device;
    DrivePauses m_pauses;
    PausingPort m_pausing;
    FrameTrace m_port;
    SettingsModel m_settings;
    CliOperatingData m_data;
    DriveService m_service;
    bool m_bootloaderAsked = false;
};

} // namespace zelvano::cli
