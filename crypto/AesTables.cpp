/*
 * Computes the AES lookup tables at compile time from arithmetic in the field GF(2^8) instead of
 * listing them. buildTables fills the S-boxes first, because the round tables are made from them,
 * and then the round constants. Assertions at the end compare a few entries with known values, so
 * a slip in the arithmetic stops the build.
 */
#include "crypto/AesTables.h"

namespace zelvano {
namespace {

// Multiplies by 2 in the field: a bit shifted out at the top is folded back with 0x1B, so 0x80
// becomes 0x1B.
constexpr std::uint8_t doubled(std::uint8_t value)
{
    return static_cast<std::uint8_t>((value << 1) ^ ((value & 0x80) != 0 ? 0x1B : 0x00));
}

// Adds by XOR the doublings of a that the set bits of b select: multiply(0x63, 3) is 0x63 ^ 0xC6 =
// 0xA5.
constexpr std::uint8_t multiply(std::uint8_t a, std::uint8_t b)
{
    std::uint8_t product = 0;
    for (; b != 0; b = static_cast<std::uint8_t>(b >> 1)) {
        if ((b & 1) != 0) {
            product ^= a;
        }
        a = doubled(a);
    }
    return product;
}

constexpr std::uint8_t rotateLeft8(std::uint8_t value, int bits)
{
    return static_cast<std::uint8_t>((value << bits) | (value >> (8 - bits)));
}

constexpr std::uint32_t rotateRight32(std::uint32_t value, int bits)
{
    // Zero is handled apart because a shift by 32 is undefined and would not be accepted in a
    // constant expression.
    return bits == 0 ? value : (value >> bits) | (value << (32 - bits));
}

constexpr std::uint32_t column(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3)
{
    return (std::uint32_t{b0} << 24) | (std::uint32_t{b1} << 16) | (std::uint32_t{b2} << 8) | b3;
}

// The S-box from the multiplicative inverse and the affine map, walking the field with the
// generator 3 so that p * q == 1 throughout.
constexpr void fillSboxes(AesTables& tables)
{
    std::uint8_t p = 1;
    std::uint8_t q = 1;
    do {
        // Multiplying by 3 takes p through all 255 non-zero values before it returns to 1.
        p = static_cast<std::uint8_t>(p ^ doubled(p));
        // These steps divide q by 3, keeping it the inverse of p. From 1 it goes 0x03, 0x0F, 0xFF
        // and, after the XOR with 0x09, 0xF6, the inverse of 3.
        q = static_cast<std::uint8_t>(q ^ (q << 1));
        q = static_cast<std::uint8_t>(q ^ (q << 2));
        q = static_cast<std::uint8_t>(q ^ (q << 4));
        if ((q & 0x80) != 0) {
            q ^= 0x09;
        }
        const auto substituted = static_cast<std::uint8_t>(q ^ rotateLeft8(q, 1) ^ rotateLeft8(q, 2) ^
                                                           rotateLeft8(q, 3) ^ rotateLeft8(q, 4) ^ 0x63);
        tables.sbox[p] = substituted;
    } while (p != 1);
    // Zero has no inverse and the walk never meets it, so its entry, the affine constant alone, is
    // set by hand before the table is inverted.
    tables.sbox[0] = 0x63;
    for (std::size_t i = 0; i < 256; ++i) {
        tables.inverseSbox[tables.sbox[i]] = static_cast<std::uint8_t>(i);
    }
}

constexpr void fillRoundTables(AesTables& tables)
{
    for (std::size_t i = 0; i < 256; ++i) {
        const std::uint8_t s = tables.sbox[i];
        const std::uint8_t v = tables.inverseSbox[i];
        const auto b = static_cast<std::uint8_t>(i);
        // The S-box value times the MixColumns factors 2, 1, 1, 3: for i = 0, s is 0x63 and the
        // word is 0xC66363A5.
        const std::uint32_t forward = column(multiply(s, 2), s, s, multiply(s, 3));
        const std::uint32_t inverse =
            column(multiply(v, 14), multiply(v, 9), multiply(v, 13), multiply(v, 11));
        // Uses the index itself, not an S-box value, since this table only mixes round keys.
        const std::uint32_t keyMix =
            column(multiply(b, 14), multiply(b, 9), multiply(b, 13), multiply(b, 11));
        for (int row = 0; row < 4; ++row) {
            // A byte in a lower row contributes the same factors moved down by that many places,
            // hence the rotation: row 1 of entry 0 is 0xA5C66363.
            tables.forward[row][i] = rotateRight32(forward, 8 * row);
            tables.inverse[row][i] = rotateRight32(inverse, 8 * row);
            tables.keyInverseMix[row][i] = rotateRight32(keyMix, 8 * row);
        }
    }
}

constexpr AesTables buildTables()
{
    AesTables tables{};
    fillSboxes(tables);
    fillRoundTables(tables);
    // Successive powers of 2 in the top byte. After 0x80 the reduction sets in, giving 0x1B and
    // then 0x36 at index 9.
    std::uint8_t power = 1;
    for (auto& constant : tables.roundConstants) {
        constant = std::uint32_t{power} << 24;
        power = doubled(power);
    }
    return tables;
}

} // namespace

constexpr AesTables kAesTables = buildTables();

static_assert(kAesTables.sbox[0x00] == 0x63 && kAesTables.sbox[0x53] == 0xED &&
              kAesTables.sbox[0xFF] == 0x16);
static_assert(kAesTables.forward[0][0x00] == 0xC66363A5 && kAesTables.inverse[0][0x00] == 0x51F4A750);
static_assert(kAesTables.roundConstants[9] == 0x36000000);

} // namespace zelvano
