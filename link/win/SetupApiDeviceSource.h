#pragma once

#include "link/PortDeviceSource.h"

namespace zelvano::win {

// The serial ports Windows lists (the device class "Ports"), each with the USB vendor and serial
// number of the device it hangs on, found by walking up its device tree to the USB device.
// Ports not on a USB device (built-in UARTs, modems) come with vendor 0.
class SetupApiDeviceSource final : public PortDeviceSource {
public:
    [[nodiscard]] PortDeviceList listDevices() override;
};

} // namespace zelvano::win
