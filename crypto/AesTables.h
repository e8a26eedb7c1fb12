#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zelvano {

// The constant tables of the Rijndael cipher (FIPS-197 values), computed by the compiler.
struct AesTables {
    using ByteTable = std::array<std::uint8_t, 256>;
    using WordTable = std::array<std::uint32_t, 256>;

    // Enough round constants for every key and block size: 120 key words with 4-word keys.
    static constexpr std::size_t kRoundConstantCount = 30;

    ByteTable sbox;
    ByteTable inverseSbox;
    // Combined SubBytes, ShiftRows and MixColumns of one byte, for each of the four rows.
    std::array<WordTable, 4> forward;
    // The same for the inverse round.
    std::array<WordTable, 4> inverse;
    // InvMixColumns of one key byte, for each of the four rows.
    std::array<WordTable, 4> keyInverseMix;
    // Successive powers of 2 in the cipher's field, in the top byte of a word.
    std::array<std::uint32_t, kRoundConstantCount> roundConstants;
};

extern const AesTables kAesTables;

} // namespace zelvano
