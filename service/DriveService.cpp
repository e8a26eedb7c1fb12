#include "DriveService.h"

#include "service/ServiceHost.h"

#include <utility>

namespace zelvano {

DriveService::DriveService(const ServiceSeams& seams, std::vector<std::string> extraPorts, NamedDevices named)
    : m_exchange(seams.port, seams.clock), m_connection(seams.port, m_exchange, seams.host, seams.host),
      m_ports(seams.devices, seams.port, seams.host, m_connection, std::move(extraPorts), named),
      m_line{seams.port, seams.clock, m_exchange, m_connection, m_ports}, m_updateFront{seams.host,
                                                                                        seams.host,
                                                                                        seams.host},
      m_bootloader(seams.port, seams.clock, [&host = seams.host](int percent) { host.setProgress(percent); }),
      m_session(m_line, seams.host, seams.settings, seams.data)
{
    (void)m_ports.enumeratePorts();
}

DriveService::~DriveService()
{
    m_session.shutdown();
}

FirmwareUpdate DriveService::firmwareUpdate(UpdateFolders folders)
{
    return FirmwareUpdate(m_line, m_updateFront, m_bootloader, m_startWords, std::move(folders));
}

Outcome DriveService::runFirmwareUpdate(UpdateFolders folders)
{
    Outcome outcome = Outcome::cancelled();
    m_session.runBusy([&] {
        FirmwareUpdate update = firmwareUpdate(std::move(folders));
        update.setCancel(m_cancel);
        outcome = update.run();
        m_lastUpdateDumps = update.writtenDumps();
        m_lastUpdateLostADump = !update.lostDumps().empty();
    });
    return outcome;
}

void DriveService::setCancel(ChainCancel* cancel)
{
    m_cancel = cancel;
    m_exchange.setCancel(cancel);
    m_bootloader.setCancel(cancel);
    m_line.port.setCancel(cancel);
}

} // namespace zelvano
