#include "DriveTargets.h"

#include "link/PortDiscovery.h"
#include "link/PortFactory.h"
#include "update/PathText.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace zelvano::cli {
namespace {

// Two spellings of one device (a symbolic link, "/dev/./pts/3") are one port. A server's address is
// no file: it is taken as written, a raw port's under one of its two schemes.
std::string sameDeviceKey(const std::string& device)
{
    switch (portKindOf(device)) {
    case PortKind::Network:
        return device;
    case PortKind::RawNetwork:
        return device.starts_with(kRawNetworkAlias)
                   ? std::string(kRawNetworkScheme) + device.substr(kRawNetworkAlias.size())
                   : device;
    case PortKind::Local:
        break;
    }
    std::error_code error;
    const std::filesystem::path resolved =
        std::filesystem::weakly_canonical(std::filesystem::u8path(device), error);
    return error ? device : pathText(resolved);
}

std::string serialNumberOf(const std::string& device, const PortDeviceList& devices)
{
    const std::string key = sameDeviceKey(device);
    const auto found = std::find_if(devices.devices.begin(), devices.devices.end(), [&](const PortDevice& d) {
        return d.port && sameDeviceKey(d.port->location) == key;
    });
    return found == devices.devices.end() ? std::string() : found->serialNumber;
}

bool isDriveAdapter(const PortDevice& device)
{
    return device.vendorId == kFtdiVendorId && device.port && isDriveSerialNumber(device.serialNumber);
}

} // namespace

bool severalDrivesAsked(const CliOptions& options)
{
    return options.ports.size() > 1 || options.allDrives || options.logFile.has_value();
}

DriveTargets resolveDriveTargets(const CliOptions& options, const PortDeviceList& devices)
{
    DriveTargets targets;
    std::vector<std::string> keys;
    for (const std::string& device : options.ports) {
        const std::string key = sameDeviceKey(device);
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
            targets.error = "port given twice: " + device;
            return targets;
        }
        keys.push_back(key);
        targets.drives.push_back({device, serialNumberOf(device, devices)});
    }
    if (!options.allDrives || devices.failed) {
        return targets;
    }
    for (const PortDevice& device : devices.devices) {
        const std::string key = isDriveAdapter(device) ? sameDeviceKey(device.port->location) : std::string();
        if (!key.empty() && std::find(keys.begin(), keys.end(), key) == keys.end()) {
            keys.push_back(key);
            targets.drives.push_back({device.port->location, device.serialNumber});
        }
    }
    return targets;
}

} // namespace zelvano::cli
