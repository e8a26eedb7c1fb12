#include "Commands.h"
#include "ConsoleHost.h"
#include "PortHints.h"
#include "TextFormat.h"
#include "link/DevicePort.h"
#include "service/PortList.h"

#include <algorithm>

namespace zelvano::cli {
namespace {

// Hands discovery the system's list and keeps it, so each entry can be shown with the serial
// number of the adapter it came from.
class KeepingDeviceSource final : public PortDeviceSource {
public:
    explicit KeepingDeviceSource(PortDeviceSource& source) : m_source(source) {}

    PortDeviceList listDevices() override
    {
        m_last = m_source.listDevices();
        return m_last;
    }

    // Empty for a port no listed adapter has (a --port device).
    [[nodiscard]] std::string serialNumberOf(const PortAddress& entry) const
    {
        const auto found = std::find_if(m_last.devices.begin(), m_last.devices.end(),
                                        [&](const PortDevice& device) { return device.port == entry; });
        return found == m_last.devices.end() ? std::string() : found->serialNumber;
    }

private:
    PortDeviceSource& m_source;
    PortDeviceList m_last;
};

// As the text output: a --port device has no serial number.
std::string serialJson(const std::string& serial)
{
    return serial.empty() ? std::string("null") : jsonString(serial);
}

void printJson(std::ostream& out, const PortList& list, const KeepingDeviceSource& devices)
{
    out << '[';
    const char* separator = "";
    for (const PortAddress& entry : list.entries()) {
        out << separator << "{\"name\": " << jsonString(entry.name)
            << ", \"device\": " << jsonString(entry.location)
            << ", \"serialNumber\": " << serialJson(devices.serialNumberOf(entry)) << '}';
        separator = ", ";
    }
    out << "]\n";
}

} // namespace

ExitCode runPorts(CliEnvironment& environment, const CliOptions& options)
{
    KeepingDeviceSource devices(environment.devices);
    DevicePort port;
    ConsoleHost host(environment.err, {});
    PortList list(devices, port, host, host, options.ports);
    const bool found = list.enumeratePorts();
    if (options.json) {
        printJson(environment.out, list, devices);
    } else {
        for (const PortAddress& entry : list.entries()) {
            const std::string serial = devices.serialNumberOf(entry);
            environment.out << plainText(entry.name) << '\t' << plainText(entry.location) << '\t'
                            << (serial.empty() ? "-" : plainText(serial)) << '\n';
        }
    }
    if (!found) {
        environment.err << "Kein Antriebsport gefunden\n" << noDrivePortHint(environment.devices);
        return ExitCode::Port;
    }
    return ExitCode::Success;
}

} // namespace zelvano::cli
