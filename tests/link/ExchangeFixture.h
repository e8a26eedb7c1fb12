#pragma once

#include "link/DriveExchange.h"
#include "support/FakeDriveFixture.h"

namespace zelvano::test {

// The link's exchange with a played drive over the in-memory port, port open.
class ExchangeFixture : public FakeDriveFixture {
protected:
    DriveExchange exchange{port, clock};
};

} // namespace zelvano::test
