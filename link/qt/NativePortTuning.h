#pragma once

class QSerialPort;

namespace zelvano {

// Settings QSerialPort has no call for, applied to the open port's native handle. Returns whether
// the driver now passes received bytes on without waiting for its latency timer.
[[nodiscard]] bool tuneNativePort(QSerialPort& port);

} // namespace zelvano
