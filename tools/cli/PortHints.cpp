/*
 * Builds the help shown when no drive port was found: the serial devices present, then an example
 * call. The text is returned, not printed.
 */
#include "PortHints.h"

#include "TextFormat.h"

namespace zelvano::cli {
namespace {

constexpr std::uint16_t kFtdiVendorId = 0x0403;

// How the system names an adapter's port.
#if defined(_WIN32)
constexpr const char* kExampleDevice = "COM5";
#else
constexpr const char* kExampleDevice = "/dev/ttyUSB0";
#endif

// Gives one indented line per device. An FTDI adapter without a serial number reads
// "(FTDI-Adapter, Seriennummer keine)"; for another vendor the serial number is left out.
std::string describe(const PortDevice& device)
{
    // A device may have no port, so its location is read only when there is one.
    std::string text = "    " + (device.port ? plainText(device.port->location) : std::string("(kein Port)"));
    if (device.vendorId != kFtdiVendorId) {
        return text + " (kein FTDI-Adapter)\n";
    }
    const std::string serial =
        device.serialNumber.empty() ? std::string("keine") : plainText(device.serialNumber);
    return text + " (FTDI-Adapter, Seriennummer " + serial + ")\n";
}

} // namespace

std::string noDrivePortHint(PortDeviceSource& devices)
{
    // Asks the source again, so the list shows the devices present now.
    const PortDeviceList list = devices.listDevices();
    std::string hint;
    if (list.devices.empty()) {
        hint = "  Das System kennt keine serielle Schnittstelle.\n";
    } else {
        hint = "  Serielle Schnittstellen dieses Systems, keine davon ein Antriebsadapter (FTDI-Adapter mit "
               "Port):\n";
        for (const PortDevice& device : list.devices) {
            hint += describe(device);
        }
    }
    return hint +
           "  Geben Sie die Schnittstelle des Antriebs mit --port an, zum Beispiel:\n"
           "  zelvano-cli --port " +
           kExampleDevice + " identify\n";
}

} // namespace zelvano::cli
