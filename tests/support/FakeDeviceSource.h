#pragma once

#include "link/PortDeviceSource.h"

#include <atomic>

namespace zelvano::test {

// Any set of attached adapters, counting how often it is asked. None by default: only ports given
// like --port (a simulator's terminal) are listed then, so nothing else is ever opened.
class FakeDeviceSource final : public PortDeviceSource {
public:
    PortDeviceList listDevices() override
    {
        ++listings;
        return list;
    }

    PortDeviceList list;
    // Several drives' services may ask at once.
    std::atomic<int> listings{0};
};

} // namespace zelvano::test
