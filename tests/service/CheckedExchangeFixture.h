#pragma once

#include "support/CheckedExchange.h"
#include "support/FakeDriveFixture.h"
#include "support/RecordingHost.h"

namespace zelvano::test {

// The link's exchanges with a played drive, judged as the service judges them, before a recording
// front end; port open.
class CheckedExchangeFixture : public FakeDriveFixture {
protected:
    CheckedExchangeFixture()
    {
        host.pollProbe = [this] { return exchange.connection().pollAllowed(); };
        host.portOpenProbe = [this] { return port.isOpen(); };
    }

    RecordingHost host;
    CheckedExchange exchange{port, clock, host};
};

} // namespace zelvano::test
