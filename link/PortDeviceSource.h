#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelvano {

// One serial port as the technician sees it and as the port is opened: name is shown in the port
// list (COM5, ttyUSB0), location is what open() takes (\\.\COM5, /dev/ttyUSB0).
struct PortAddress {
    std::string name;
    std::string location;

    friend bool operator==(const PortAddress&, const PortAddress&) = default;
};

// One attached USB-serial device: its USB serial number and vendor id, and its port, if the system
// has given it one.
struct PortDevice {
    std::string serialNumber;
    std::uint16_t vendorId = 0;
    std::optional<PortAddress> port;
};

struct PortDeviceList {
    // In device-index order.
    std::vector<PortDevice> devices;
    // Listing failed: discovery then sees no device at all.
    bool failed = false;
};

// Where discovery learns which adapters are attached: the system's device list in the product,
// any set of adapters in tests.
class PortDeviceSource {
public:
    virtual ~PortDeviceSource() = default;
    [[nodiscard]] virtual PortDeviceList listDevices() = 0;
};

} // namespace zelvano
