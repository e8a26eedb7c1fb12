#pragma once

#include "OperatingDataView.h"
#include "link/OperatingDataBlock.h"

namespace zelvano {

// Hands a block to the page in the order the page relies on (the samples before the state, so a
// state-35 slow poll runs after the current has been taken). Returns whether a ventilation runs,
// for the status-bar indicator.
[[nodiscard]] bool handOperatingDataToPage(const OperatingDataBlock& block, OperatingDataView& page);

} // namespace zelvano
