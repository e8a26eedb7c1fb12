#include "service/PortList.h"

#include "link/PortDiscovery.h"
#include "link/SerialPort.h"
#include "service/ConnectionView.h"
#include "service/FailureBoxes.h"

#include <utility>

namespace zelvano {

PortList::PortList(PortDeviceSource& source, SerialPort& port, ConnectionView& view, FailureBoxes& boxes,
                   std::vector<std::string> extraDevices, NamedDevices named)
    : m_source(source), m_port(port), m_view(view), m_boxes(boxes), m_extraDevices(std::move(extraDevices)),
      m_named(named)
{
}

bool PortList::enumeratePorts()
{
    const bool namedAlone = m_named == NamedDevices::Alone && !m_extraDevices.empty();
    m_entries = discoverPorts(namedAlone ? PortDeviceList{} : m_source.listDevices(), m_extraDevices);
    m_portFound = !m_entries.empty();
    m_enabled = m_portFound;
    m_selected = m_portFound ? 0 : -1;
    report();
    return m_portFound;
}

PortOpenResult PortList::openSelectedPort()
{
    if (m_selected < 0 || !m_portFound) {
        enumeratePorts();
        if (!m_portFound) {
            return PortOpenResult::NoDrive;
        }
    }
    const PortAddress chosen = m_entries.at(static_cast<std::size_t>(m_selected));
    if (!m_port.open(chosen.location, kDriveBaudRate)) {
        m_boxes.showFailure({FailureKind::PortNotOpened, m_port.lastError()});
        m_named = NamedDevices::WithDiscovery;
        enumeratePorts();
        return PortOpenResult::Failed;
    }
    m_port.setRts(false);
    m_port.setDtr(true);
    return PortOpenResult::Ok;
}

void PortList::select(int index)
{
    const bool inList = index >= 0 && static_cast<std::size_t>(index) < m_entries.size();
    m_selected = inList ? index : -1;
}

void PortList::report()
{
    std::vector<std::string> names;
    names.reserve(m_entries.size());
    for (const PortAddress& entry : m_entries) {
        names.push_back(entry.name);
    }
    m_view.setPortList(names, m_selected, m_enabled);
}

} // namespace zelvano
