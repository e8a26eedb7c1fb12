#pragma once

#include "update/MemoryImages.h"

#include <cstddef>

namespace zelvano {

// A firmware file unlocked and checked: the images to program and how much of each the file held.
struct FirmwareImages {
    FlashImage flash;
    EepromImage eeprom;
    std::size_t flashBytes = 0;
    std::size_t eepromBytes = 0;
};

} // namespace zelvano
