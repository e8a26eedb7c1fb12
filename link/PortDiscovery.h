#pragma once

#include "link/PortDeviceSource.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelvano {

// The drive's adapters carry an FTDI chip; other USB-serial devices are never candidates.
inline constexpr std::uint16_t kFtdiVendorId = 0x0403;

// Adapters built into the drive: the serial number begins with this, case-sensitive.
[[nodiscard]] bool isDriveSerialNumber(std::string_view serialNumber);

// The ports to list, in device-index order. First every drive adapter with a port, each name once,
// after the extra device paths (which count as drive adapters); only when that finds none, every
// FTDI device with a port, duplicates and all.
[[nodiscard]] std::vector<PortAddress> discoverPorts(const PortDeviceList& list,
                                                     const std::vector<std::string>& extraDevices);

} // namespace zelvano
