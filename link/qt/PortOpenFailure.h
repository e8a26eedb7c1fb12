#pragma once

#include "link/PortOpenText.h"

#include <QSerialPort>

#include <string>

namespace zelvano {

// Sorts a failed open by the port's error and the system's error number of opening the device
// (0 when the device opened and answered as a terminal).
[[nodiscard]] PortOpenReason classifyOpenFailure(QSerialPort::SerialPortError error, int systemError);

// Opens the device once more on its own to learn the system's error number: 0 when it opens and
// is a terminal, ENOTTY when it is something else.
[[nodiscard]] int probeDevice(const std::string& device);

} // namespace zelvano
