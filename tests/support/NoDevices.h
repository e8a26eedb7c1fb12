#pragma once

#include "link/PortDeviceSource.h"

namespace zelvano::test {

// No adapter is attached: only ports given like --port (a simulator's terminal) are listed, so
// nothing else is ever opened.
class NoDevices final : public PortDeviceSource {
public:
    PortDeviceList listDevices() override { return {}; }
};

} // namespace zelvano::test
