#pragma once

#include "DriveConnection.h"
#include "DriveLine.h"
#include "FirmwareUpdate.h"
#include "PortList.h"
#include "ServiceSession.h"
#include "link/DriveExchange.h"
#include "update/BootloaderLink.h"
#include "update/StartWordKeeper.h"

#include <string>
#include <vector>

namespace zelvano {

class ChainCancel;
class Clock;
class OperatingDataView;
class PortDeviceSource;
class SerialPort;
class ServiceHost;
class SettingsView;

// What a front end hands the core: the port to talk through, the clock, where the core reports,
// where adapters are found, and the two pages the values go to. All must outlive the core.
struct ServiceSeams {
    SerialPort& port;
    Clock& clock;
    ServiceHost& host;
    PortDeviceSource& devices;
    SettingsView& settings;
    OperatingDataView& data;
};

// Everything the tool needs to serve one drive: the exchange, the port list, the session and the
// bootloader link, wired once for the window and the command line alike. It holds no state beyond
// its members, so several cores can serve several drives side by side.
//
// It starts with a fresh port list and ends like the window: EndConnection without waiting for a
// reply, then the port is closed.
class DriveService {
public:
    // extraPorts: device paths from the command line, listed before the adapters found.
    DriveService(const ServiceSeams& seams, std::vector<std::string> extraPorts,
                 NamedDevices named = NamedDevices::WithDiscovery);
    ~DriveService();
    DriveService(const DriveService&) = delete;
    DriveService& operator=(const DriveService&) = delete;

    [[nodiscard]] ServiceSession& session() { return m_session; }
    [[nodiscard]] DriveExchange& exchange() { return m_exchange; }
    [[nodiscard]] DriveConnection& connection() { return m_connection; }
    [[nodiscard]] PortList& ports() { return m_ports; }
    [[nodiscard]] BootloaderLink& bootloader() { return m_bootloader; }
    // The drive's start words as this service's updates read them, kept between updates.
    [[nodiscard]] StartWordKeeper& startWords() { return m_startWords; }
    // A firmware update of this drive, for callers that run its two halves apart.
    [[nodiscard]] FirmwareUpdate firmwareUpdate(UpdateFolders folders);

    // The button "Firmware-Update", run as one busy handler of the session; while another handler
    // runs it is dropped and reports cancelled.
    Outcome runFirmwareUpdate(UpdateFolders folders);
    // Where this drive's chain learns that the program is being stopped; none by default (the
    // window), so nothing ever stops it from outside.
    void setCancel(ChainCancel* cancel);
    // The dump files the last update wrote whole, in the order written.
    [[nodiscard]] const std::vector<std::filesystem::path>& lastUpdateDumps() const
    {
        return m_lastUpdateDumps;
    }
    // Whether the last update lost a dump (the box after its result said which).
    [[nodiscard]] bool lastUpdateLostADump() const { return m_lastUpdateLostADump; }

private:
    DriveExchange m_exchange;
    DriveConnection m_connection;
    PortList m_ports;
    DriveLine m_line;
    UpdateFront m_updateFront;
    BootloaderLink m_bootloader;
    StartWordKeeper m_startWords;
    ServiceSession m_session;
    ChainCancel* m_cancel = nullptr;
    std::vector<std::filesystem::path> m_lastUpdateDumps;
    bool m_lastUpdateLostADump = false;
};

} // namespace zelvano
