#include "PortHints.h"

namespace zelvano::cli {
namespace {

constexpr std::uint16_t kFtdiVendorId = 0x0403;

// How the system names an adapter's port.
#if defined(_WIN32)
constexpr const char* kExampleDevice = "COM5";
#else
constexpr const char* kExampleDevice = "/dev/ttyUSB0";
#endif

std::string describe(const PortDevice& device)
{
    std::string text = "    " + (device.port ? device.port->location : std::string("(no port)"));
    if (device.vendorId != kFtdiVendorId) {
        return text + " (no FTDI adapter)\n";
    }
    const std::string serial = device.serialNumber.empty() ? std::string("none") : device.serialNumber;
    return text + " (FTDI adapter, serial number " + serial + ")\n";
}

} // namespace

std::string noDrivePortHint(PortDeviceSource& devices)
{
    const PortDeviceList list = devices.listDevices();
    std::string hint;
    if (list.devices.empty()) {
        hint = "  The system lists no serial device.\n";
    } else {
        hint =
            "  Serial devices on this system, none of them a drive adapter (an FTDI adapter with a port):\n";
        for (const PortDevice& device : list.devices) {
            hint += describe(device);
        }
    }
    return hint + "  Name the drive's device with --port, for example: zelvano-cli --port " + kExampleDevice +
           " identify\n";
}

} // namespace zelvano::cli
