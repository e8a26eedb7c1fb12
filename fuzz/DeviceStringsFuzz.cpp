// What the system says about serial devices, on arbitrary bytes: Windows' USB instance ids
// against a model written as a pattern, and the strings of a device list (serial numbers, names
// and paths as sysfs or the registry give them) through port discovery, against its rules, and
// into the plain-text output, which must stay on its line with no byte a terminal acts on.
// Input: a selector byte; 0: an instance id; else a device list, one device a line of
// "VID-hi VID-lo has-port serial\tname\tlocation", the extra --port paths after a line "--".

#include "link/PortDiscovery.h"
#include "link/UsbInstanceId.h"
#include "support/FuzzCheck.h"
#include "tools/cli/TextFormat.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace zelvano::fuzz {
namespace {

std::optional<UsbInstance> modelInstance(const std::string& id)
{
    static const std::regex form("^[Uu][Ss][Bb]\\\\[Vv][Ii][Dd]_([0-9A-Fa-f]{4})[^\\\\]*\\\\([\\s\\S]*)$");
    std::smatch match;
    if (!std::regex_match(id, match, form)) {
        return std::nullopt;
    }
    UsbInstance instance;
    instance.vendorId = static_cast<std::uint16_t>(std::stoul(match[1].str(), nullptr, 16));
    const std::string last = match[2].str();
    if (last.find('&') == std::string::npos) {
        instance.serialNumber = last;
    }
    return instance;
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1) {
        parts.push_back(text.substr(start, at - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

// One line, no control byte, valid UTF-8 that decodes to no C1 control.
void checkPlain(const std::string& shown)
{
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto byte = static_cast<unsigned char>(shown[i]);
        check(byte >= 0x20 && byte != 0x7F, "no control byte in plain text");
        check(!(byte == 0xC2 && i + 1 < shown.size() && static_cast<unsigned char>(shown[i + 1]) < 0xA0),
              "no C1 control in plain text");
    }
}

std::vector<PortAddress> modelPorts(const PortDeviceList& list, const std::vector<std::string>& extra)
{
    std::vector<PortAddress> ports;
    const auto listed = [&](const std::string& name) {
        return std::any_of(ports.begin(), ports.end(), [&](const PortAddress& p) { return p.name == name; });
    };
    for (const std::string& path : extra) {
        if (!listed(path)) {
            ports.push_back({path, path});
        }
    }
    for (const PortDevice& device : list.devices) {
        if (device.vendorId == kFtdiVendorId && device.port && device.serialNumber.rfind("DRIVE", 0) == 0 &&
            !listed(device.port->name)) {
            ports.push_back(*device.port);
        }
    }
    if (ports.empty()) {
        for (const PortDevice& device : list.devices) {
            if (device.vendorId == kFtdiVendorId && device.port) {
                ports.push_back(*device.port);
            }
        }
    }
    return ports;
}

void checkDeviceList(const std::string& text)
{
    PortDeviceList list;
    std::vector<std::string> extra;
    bool extraPart = false;
    for (const std::string& line : split(text, '\n')) {
        if (line == "--") {
            extraPart = true;
        } else if (extraPart) {
            extra.push_back(line);
        } else if (line.size() >= 3) {
            PortDevice device;
            device.vendorId = static_cast<std::uint16_t>(static_cast<unsigned char>(line[0]) << 8 |
                                                         static_cast<unsigned char>(line[1]));
            const std::vector<std::string> fields = split(line.substr(3), '\t');
            device.serialNumber = fields[0];
            if ((line[2] & 1) != 0) {
                device.port =
                    PortAddress{fields.size() > 1 ? fields[1] : "", fields.size() > 2 ? fields[2] : ""};
            }
            list.devices.push_back(device);
        }
    }
    check(discoverPorts(list, extra) == modelPorts(list, extra), "port discovery");
    for (const PortDevice& device : list.devices) {
        checkPlain(cli::plainText(device.serialNumber));
        checkPlain(cli::plainDriveText(device.serialNumber));
        if (device.port) {
            checkPlain(cli::plainText(device.port->name));
            checkPlain(cli::plainText(device.port->location));
        }
    }
}

} // namespace
} // namespace zelvano::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zelvano;
    // The pattern engine recurses per byte; no instance id is near this long.
    if (size < 1 || size > 1024) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] == 0) {
        fuzz::check(parseUsbInstanceId(text) == fuzz::modelInstance(text), "USB instance id");
    } else {
        fuzz::checkDeviceList(text);
    }
    return 0;
}
