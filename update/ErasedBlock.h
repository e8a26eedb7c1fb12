#pragma once

#include "update/ApplicationWords.h"

#include <cstdint>
#include <span>

namespace zelvano {

// Whether a flash block of the image holds what the erase leaves (every 14-bit word 0x3FFF), so
// that writing it would change no bit of an erased block.
[[nodiscard]] bool isErasedBlock(std::span<const std::uint8_t, kBlockBytes> block);

} // namespace zelvano
