#include "update/ErasedBlock.h"

namespace zelvano {
namespace {

constexpr std::uint8_t kErasedLowByte = 0xFF;
// The word is 14 bits wide: the top two bits of its high byte are not stored.
constexpr std::uint8_t kWordHighBits = 0x3F;

} // namespace

bool isErasedBlock(std::span<const std::uint8_t, kBlockBytes> block)
{
    for (std::size_t i = 0; i < block.size(); i += 2) {
        if (block[i] != kErasedLowByte || (block[i + 1] & kWordHighBits) != kWordHighBits) {
            return false;
        }
    }
    return true;
}

} // namespace zelvano
