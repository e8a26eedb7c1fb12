/*
 * Picks the ports to offer from a device listing and a set of extra paths. A strict pass gathers
 * the extra paths and the adapters with the drive's serial prefix; a wider pass over the FTDI
 * adapters runs only when the strict one found nothing, so a single extra path is enough to keep
 * it from running.
 */
#include "link/PortDiscovery.h"

#include <algorithm>

namespace zelvano {

namespace {

constexpr std::string_view kDriveSerialPrefix = "DRIVE";

bool isFtdiWithPort(const PortDevice& device)
{
    return device.vendorId == kFtdiVendorId && device.port.has_value();
}

void addUnlessListed(std::vector<PortAddress>& entries, const PortAddress& address)
{
    // Names alone are compared, so the entry added first keeps its location.
    const bool listed = std::any_of(entries.begin(), entries.end(),
                                    [&](const PortAddress& entry) { return entry.name == address.name; });
    if (!listed) {
        entries.push_back(address);
    }
}

std::vector<PortAddress> driveAdapterPass(const std::vector<PortDevice>& devices,
                                          const std::vector<std::string>& extraDevices)
{
    std::vector<PortAddress> entries;
    for (const std::string& path : extraDevices) {
        addUnlessListed(entries, PortAddress{path, path});
    }
    for (const PortDevice& device : devices) {
        if (isFtdiWithPort(device) && isDriveSerialNumber(device.serialNumber)) {
            // isFtdiWithPort has already checked that port holds a value, which this dereference
            // needs.
            addUnlessListed(entries, *device.port);
        }
    }
    return entries;
}

std::vector<PortAddress> anyAdapterPass(const std::vector<PortDevice>& devices)
{
    std::vector<PortAddress> entries;
    for (const PortDevice& device : devices) {
        if (isFtdiWithPort(device)) {
            entries.push_back(*device.port);
        }
    }
    return entries;
}

} // namespace

bool isDriveSerialNumber(std::string_view serialNumber)
{
    return serialNumber.starts_with(kDriveSerialPrefix);
}

std::vector<PortAddress> discoverPorts(const PortDeviceList& list,
                                       const std::vector<std::string>& extraDevices)
{
    static const std::vector<PortDevice> kNoDevices;
    // After a failed listing any devices in it are ignored, yet the extra paths are still offered.
    // Both operands are const lvalues, so the list is not copied.
    const std::vector<PortDevice>& devices = list.failed ? kNoDevices : list.devices;
    std::vector<PortAddress> entries = driveAdapterPass(devices, extraDevices);
    if (entries.empty()) {
        entries = anyAdapterPass(devices);
    }
    return entries;
}

} // namespace zelvano
