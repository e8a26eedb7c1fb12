// The block functions of Aes: the unrolled table path for 16-byte blocks and the general path for
// 24- and 32-byte blocks.
#include "crypto/Aes.h"

#include "crypto/AesTables.h"
#include "crypto/ByteOrder.h"

namespace zelvano {
namespace {

using byte_order::loadBigEndian32;
using byte_order::storeBigEndian32;

constexpr std::uint32_t byteOf(std::uint32_t word, int row)
{
    return (word >> (24 - 8 * row)) & 0xFF;
}

// One round of 4 columns through four row tables; shifts are 1, 2, 3 columns forwards (enciphering)
// or backwards (deciphering, expressed as 3, 2, 1 forwards).
template <int Shift1, int Shift2, int Shift3>
inline void tableRound16(const std::array<AesTables::WordTable, 4>& t, const std::uint32_t* s,
                         const std::uint32_t* key, std::uint32_t* r)
{
    for (int c = 0; c < 4; ++c) {
        r[c] = t[0][s[c] >> 24] ^ t[1][byteOf(s[(c + Shift1) & 3], 1)] ^
               t[2][byteOf(s[(c + Shift2) & 3], 2)] ^ t[3][s[(c + Shift3) & 3] & 0xFF] ^ key[c];
    }
}

template <int Shift1, int Shift2, int Shift3>
inline void lastRound16(const AesTables::ByteTable& box, const std::uint32_t* s, const std::uint32_t* key,
                        std::uint8_t* out)
{
    for (int c = 0; c < 4; ++c) {
        const std::uint32_t word = (std::uint32_t{box[s[c] >> 24]} << 24) |
                                   (std::uint32_t{box[byteOf(s[(c + Shift1) & 3], 1)]} << 16) |
                                   (std::uint32_t{box[byteOf(s[(c + Shift2) & 3], 2)]} << 8) |
                                   box[s[(c + Shift3) & 3] & 0xFF];
        storeBigEndian32(out + 4 * c, word ^ key[c]);
    }
}

template <int Shift1, int Shift2, int Shift3, typename RoundKeys>
inline void cipher16(const std::array<AesTables::WordTable, 4>& tables, const AesTables::ByteTable& box,
                     const RoundKeys& keys, std::size_t rounds, const std::uint8_t* in, std::uint8_t* out)
{
    std::uint32_t a[4];
    std::uint32_t b[4];
    for (int c = 0; c < 4; ++c) {
        a[c] = loadBigEndian32(in + 4 * c) ^ keys[0][c];
    }
    // Two rounds per pass keep the state in registers without copying it back.
    std::size_t round = 1;
    for (; round + 1 < rounds; round += 2) {
        tableRound16<Shift1, Shift2, Shift3>(tables, a, keys[round].data(), b);
        tableRound16<Shift1, Shift2, Shift3>(tables, b, keys[round + 1].data(), a);
    }
    tableRound16<Shift1, Shift2, Shift3>(tables, a, keys[round].data(), b);
    lastRound16<Shift1, Shift2, Shift3>(box, b, keys[rounds].data(), out);
}

struct RowShifts {
    int row1;
    int row2;
    int row3;
};

constexpr RowShifts rowShiftsFor(std::size_t columns)
{
    return columns == 8 ? RowShifts{1, 3, 4} : RowShifts{1, 2, 3};
}

// One round over Nb columns; each row r of column c comes from column c + shift[r] (mod Nb).
void generalRound(const std::array<AesTables::WordTable, 4>& t, const std::uint32_t* s,
                  const std::uint32_t* key, std::uint32_t* r, std::size_t columns, const RowShifts& shift)
{
    for (std::size_t c = 0; c < columns; ++c) {
        r[c] = t[0][s[c] >> 24] ^ t[1][byteOf(s[(c + shift.row1) % columns], 1)] ^
               t[2][byteOf(s[(c + shift.row2) % columns], 2)] ^ t[3][s[(c + shift.row3) % columns] & 0xFF] ^
               key[c];
    }
}

void generalLastRound(const AesTables::ByteTable& box, const std::uint32_t* s, const std::uint32_t* key,
                      std::uint8_t* out, std::size_t columns, const RowShifts& shift)
{
    for (std::size_t c = 0; c < columns; ++c) {
        const std::uint32_t word = (std::uint32_t{box[s[c] >> 24]} << 24) |
                                   (std::uint32_t{box[byteOf(s[(c + shift.row1) % columns], 1)]} << 16) |
                                   (std::uint32_t{box[byteOf(s[(c + shift.row2) % columns], 2)]} << 8) |
                                   box[s[(c + shift.row3) % columns] & 0xFF];
        storeBigEndian32(out + 4 * c, word ^ key[c]);
    }
}

template <typename RoundKeys>
void generalCipher(const std::array<AesTables::WordTable, 4>& tables, const AesTables::ByteTable& box,
                   const RoundKeys& keys, std::size_t rounds, std::size_t columns, const RowShifts& shift,
                   const std::uint8_t* in, std::uint8_t* out)
{
    std::uint32_t state[2][Aes::kMaxBlockSize / 4];
    for (std::size_t c = 0; c < columns; ++c) {
        state[0][c] = loadBigEndian32(in + 4 * c) ^ keys[0][c];
    }
    std::size_t current = 0;
    for (std::size_t round = 1; round < rounds; ++round) {
        generalRound(tables, state[current], keys[round].data(), state[1 - current], columns, shift);
        current = 1 - current;
    }
    generalLastRound(box, state[current], keys[rounds].data(), out, columns, shift);
}

} // namespace

void Aes::encryptBlock16(const std::uint8_t* in, std::uint8_t* out) const
{
    cipher16<1, 2, 3>(kAesTables.forward, kAesTables.sbox, m_encryptionKeys, m_rounds, in, out);
}

void Aes::decryptBlock16(const std::uint8_t* in, std::uint8_t* out) const
{
    cipher16<3, 2, 1>(kAesTables.inverse, kAesTables.inverseSbox, m_decryptionKeys, m_rounds, in, out);
}

void Aes::encryptBlockGeneral(const std::uint8_t* in, std::uint8_t* out) const
{
    const std::size_t columns = m_blockSize / 4;
    generalCipher(kAesTables.forward, kAesTables.sbox, m_encryptionKeys, m_rounds, columns,
                  rowShiftsFor(columns), in, out);
}

void Aes::decryptBlockGeneral(const std::uint8_t* in, std::uint8_t* out) const
{
    const std::size_t columns = m_blockSize / 4;
    const RowShifts forward = rowShiftsFor(columns);
    const auto back = [columns](int shift) { return static_cast<int>(columns) - shift; };
    generalCipher(kAesTables.inverse, kAesTables.inverseSbox, m_decryptionKeys, m_rounds, columns,
                  RowShifts{back(forward.row1), back(forward.row2), back(forward.row3)}, in, out);
}

} // namespace zelvano
