#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelvano {

// What a Windows device instance id of a USB device tells: its vendor and, when the device has
// one, its USB serial number. "USB\VID_0403&PID_6001\DRIVE0042" is vendor 0x0403, serial number
// "DRIVE0042"; a last part with '&' in it ("5&2b1e3d&0&2") is a name Windows made up for a device
// without a serial number.
struct UsbInstance {
    std::uint16_t vendorId = 0;
    std::string serialNumber;

    friend bool operator==(const UsbInstance&, const UsbInstance&) = default;
};

// Nothing for an id that is no USB device's.
[[nodiscard]] std::optional<UsbInstance> parseUsbInstanceId(std::string_view instanceId);

} // namespace zelvano
