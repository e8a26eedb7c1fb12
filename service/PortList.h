#pragma once

#include "link/PortDeviceSource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zelvano {

class ConnectionView;
class FailureBoxes;
class SerialPort;

// The outcome of openSelectedPort; callers show their own box unless it is Ok (a device that
// does not open has shown its own, with the system's reason).
enum class PortOpenResult : std::uint8_t {
    Ok,
    NoDrive,
    Failed,
};

// How the list is built while devices are named on the command line: with every adapter
// discovery finds after them (the window's list), or from the named devices alone until one fails
// to open (a command that opens the first entry needs no walk of the system's devices).
enum class NamedDevices : std::uint8_t {
    WithDiscovery,
    Alone,
};

// The box shown when the chosen port does not open; the reason and a hint go into its detail.
inline constexpr const char* kPortNotOpenedText = "com-port not opend";

// The port list of the main dialog: its entries, the selection, whether it is
// enabled and whether discovery found a port. Every change the list makes itself is reported to
// the view's setPortList; a selection made in the combo box arrives through select() and is not
// echoed back.
class PortList {
public:
    // extraDevices: device paths from the command line, listed first and counted as drive adapters.
    PortList(PortDeviceSource& source, SerialPort& port, ConnectionView& view, FailureBoxes& boxes,
             std::vector<std::string> extraDevices, NamedDevices named = NamedDevices::WithDiscovery);

    // Rebuilds the list from the attached devices and selects its first entry; returns portFound().
    bool enumeratePorts();
    // Opens the selected port at the drive's baud rate with RTS off and DTR on; runs discovery
    // first when nothing usable is selected, and again after a failed open.
    [[nodiscard]] PortOpenResult openSelectedPort();
    // The technician's choice in the combo box; an index outside the list clears the selection.
    void select(int index);

    [[nodiscard]] const std::vector<PortAddress>& entries() const { return m_entries; }
    // -1 for none.
    [[nodiscard]] int selected() const { return m_selected; }
    [[nodiscard]] bool enabled() const { return m_enabled; }
    [[nodiscard]] bool portFound() const { return m_portFound; }

private:
    void report();

    PortDeviceSource& m_source;
    SerialPort& m_port;
    ConnectionView& m_view;
    FailureBoxes& m_boxes;
    std::vector<std::string> m_extraDevices;
    NamedDevices m_named;
    std::vector<PortAddress> m_entries;
    int m_selected = -1;
    bool m_enabled = false;
    bool m_portFound = false;
};

} // namespace zelvano
