#include "DriveService.h"

#include "service/ServiceHost.h"

#include <utility>

namespace zelvano {

DriveService::DriveService(const ServiceSeams& seams, std::vector<std::string> extraPorts, NamedDevices named)
    : m_exchange(seams.port, seams.clock), m_connection(seams.port, m_exchange, seams.host, seams.host),
      m_ports(seams.devices, seams.port, seams.host, seams.host, std::move(extraPorts), named),
      m_line{seams.port, seams.clock, seams.host, m_exchange, m_connection, m_ports},
      m_bootloader(seams.port, seams.clock, [&host = seams.host](int percent) { host.setProgress(percent); }),
      m_session(m_line, seams.settings, seams.data)
{
    (void)m_ports.enumeratePorts();
}

DriveService::~DriveService()
{
    m_session.shutdown();
}

UpdateOutcome DriveService::runFirmwareUpdate(UpdateFolders folders)
{
    UpdateOutcome outcome = UpdateOutcome::Cancelled;
    m_session.runBusy([&] {
        FirmwareUpdate update(m_line, m_bootloader, std::move(folders));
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
}

} // namespace zelvano
