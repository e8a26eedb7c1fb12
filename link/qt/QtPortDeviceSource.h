#pragma once

#include "link/PortDeviceSource.h"

namespace zelvano {

// The attached USB-serial devices as the system lists them; ports without a USB vendor id (built-in
// UARTs, consoles) are left out.
class QtPortDeviceSource final : public PortDeviceSource {
public:
    [[nodiscard]] PortDeviceList listDevices() override;
};

} // namespace zelvano
