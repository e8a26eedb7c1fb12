// The block functions of Aes: the unrolled table path for 16-byte blocks and the general path for
// 24- and 32-byte blocks.
#include "crypto/Aes.h"

#include "crypto/AesTables.h"
#include "crypto/ByteOrder.h"

namespace zelvano {
namespace {

using byte_order::loadBigEndian32;
using byte_order::storeBigEndian32;

// Row 0 is the most significant byte, as the big-endian loads place it: byteOf(0x11223344, 1)
// shifts by 16 and gives 0x22.
constexpr std::uint32_t byteOf(std::uint32_t word, int row)
{
    return (word >> (24 - 8 * row)) & 0xFF;
}

using State16 = std::array<std::uint32_t, 4>;

// Computes one output column of a full round. Each argument is a whole column of the old state, of
// which only the byte in the named row is used. The tables already combine substitution with
// column mixing, so the XOR of four entries and the key finishes the round.
inline std::uint32_t tableColumn(const std::array<AesTables::WordTable, 4>& t, std::uint32_t row0,
                                 std::uint32_t row1, std::uint32_t row2, std::uint32_t row3,
                                 std::uint32_t key)
{
    return t[0][row0 >> 24] ^ t[1][byteOf(row1, 1)] ^ t[2][byteOf(row2, 2)] ^ t[3][row3 & 0xFF] ^ key;
}

// The last round has no column mixing, so plain S-box bytes are put in their rows and the key is
// added.
inline std::uint32_t boxColumn(const AesTables::ByteTable& box, std::uint32_t row0, std::uint32_t row1,
                               std::uint32_t row2, std::uint32_t row3, std::uint32_t key)
{
    return ((std::uint32_t{box[row0 >> 24]} << 24) | (std::uint32_t{box[byteOf(row1, 1)]} << 16) |
            (std::uint32_t{box[byteOf(row2, 2)]} << 8) | box[row3 & 0xFF]) ^
           key;
}

// One round of 4 columns, written out so the state stays in registers. Row r of column c comes from
// column c + Shift_r: 1, 2, 3 enciphering, and 3, 2, 1 (the same shifts backwards) deciphering.
template <int Shift1, int Shift2, int Shift3>
inline State16 tableRound16(const std::array<AesTables::WordTable, 4>& t, const State16& s,
                            const std::uint32_t* k)
{
    // The mask wraps column numbers modulo 4. When deciphering with Shift1 = 3, column 2 takes row
    // 1 from (2 + 3) & 3 = 1, which undoes the enciphering step where column 1 took it from column
    // 2.
    return {tableColumn(t, s[0], s[Shift1 & 3], s[Shift2 & 3], s[Shift3 & 3], k[0]),
            tableColumn(t, s[1], s[(1 + Shift1) & 3], s[(1 + Shift2) & 3], s[(1 + Shift3) & 3], k[1]),
            tableColumn(t, s[2], s[(2 + Shift1) & 3], s[(2 + Shift2) & 3], s[(2 + Shift3) & 3], k[2]),
            tableColumn(t, s[3], s[(3 + Shift1) & 3], s[(3 + Shift2) & 3], s[(3 + Shift3) & 3], k[3])};
}

// Must pick its source columns exactly as tableRound16 does; only the missing column mixing sets
// this round apart.
template <int Shift1, int Shift2, int Shift3>
inline State16 lastRound16(const AesTables::ByteTable& box, const State16& s, const std::uint32_t* k)
{
    return {boxColumn(box, s[0], s[Shift1 & 3], s[Shift2 & 3], s[Shift3 & 3], k[0]),
            boxColumn(box, s[1], s[(1 + Shift1) & 3], s[(1 + Shift2) & 3], s[(1 + Shift3) & 3], k[1]),
            boxColumn(box, s[2], s[(2 + Shift1) & 3], s[(2 + Shift2) & 3], s[(2 + Shift3) & 3], k[2]),
            boxColumn(box, s[3], s[(3 + Shift1) & 3], s[(3 + Shift2) & 3], s[(3 + Shift3) & 3], k[3])};
}

// Serves both directions: the caller's shifts, tables, box and keys have to belong to the same
// one. With 10 rounds, key 0 is added on loading, keys 1 to 9 go to table rounds and key 10 to the
// last round.
template <int Shift1, int Shift2, int Shift3, typename RoundKeys>
inline void cipher16(const std::array<AesTables::WordTable, 4>& tables, const AesTables::ByteTable& box,
                     const RoundKeys& keys, std::size_t rounds, const std::uint8_t* in, std::uint8_t* out)
{
    // The whole block is loaded before out is written, so in and out may be the same buffer.
    State16 state = {loadBigEndian32(in) ^ keys[0][0], loadBigEndian32(in + 4) ^ keys[0][1],
                     loadBigEndian32(in + 8) ^ keys[0][2], loadBigEndian32(in + 12) ^ keys[0][3]};
    for (std::size_t round = 1; round < rounds; ++round) {
        state = tableRound16<Shift1, Shift2, Shift3>(tables, state, keys[round].data());
    }
    state = lastRound16<Shift1, Shift2, Shift3>(box, state, keys[rounds].data());
    for (int c = 0; c < 4; ++c) {
        storeBigEndian32(out + 4 * c, state[c]);
    }
}

// Row 0 has no field because it is never shifted.
struct RowShifts {
    int row1;
    int row2;
    int row3;
};

// Rijndael shifts 8-column blocks by 1, 3 and 4, and narrower ones by 1, 2 and 3.
constexpr RowShifts rowShiftsFor(std::size_t columns)
{
    return columns == 8 ? RowShifts{1, 3, 4} : RowShifts{1, 2, 3};
}

// One round over Nb columns; each row r of column c comes from column c + shift[r] (mod Nb).
void generalRound(const std::array<AesTables::WordTable, 4>& t, const std::uint32_t* s,
                  const std::uint32_t* key, std::uint32_t* r, std::size_t columns, const RowShifts& shift)
{
    // r must not be s: later columns still read old columns that an in-place round would have
    // overwritten. With 6 columns and a row 3 shift of 3, column 4 reads column (4 + 3) % 6 = 1.
    for (std::size_t c = 0; c < columns; ++c) {
        r[c] = tableColumn(t, s[c], s[(c + shift.row1) % columns], s[(c + shift.row2) % columns],
                           s[(c + shift.row3) % columns], key[c]);
    }
}

// Can write straight to out, since s is the caller's own state array and not the input buffer.
void generalLastRound(const AesTables::ByteTable& box, const std::uint32_t* s, const std::uint32_t* key,
                      std::uint8_t* out, std::size_t columns, const RowShifts& shift)
{
    for (std::size_t c = 0; c < columns; ++c) {
        storeBigEndian32(out + 4 * c,
                         boxColumn(box, s[c], s[(c + shift.row1) % columns], s[(c + shift.row2) % columns],
                                   s[(c + shift.row3) % columns], key[c]));
    }
}

// Follows the same course as cipher16, with the number of columns and the shifts known only at run
// time. shift must be given for the direction of the tables and keys.
template <typename RoundKeys>
void generalCipher(const std::array<AesTables::WordTable, 4>& tables, const AesTables::ByteTable& box,
                   const RoundKeys& keys, std::size_t rounds, std::size_t columns, const RowShifts& shift,
                   const std::uint8_t* in, std::uint8_t* out)
{
    // Two states take turns as source and target, because generalRound cannot work in place. Only
    // the first columns entries of each are written and read.
    std::uint32_t state[2][Aes::kMaxBlockSize / 4];
    for (std::size_t c = 0; c < columns; ++c) {
        state[0][c] = loadBigEndian32(in + 4 * c) ^ keys[0][c];
    }
    std::size_t current = 0;
    for (std::size_t round = 1; round < rounds; ++round) {
        generalRound(tables, state[current], keys[round].data(), state[1 - current], columns, shift);
        // The state just written becomes the source of the next round, and after the loop the
        // input of the last one. With 12 rounds the loop runs 11 times and current ends at 1.
        current = 1 - current;
    }
    generalLastRound(box, state[current], keys[rounds].data(), out, columns, shift);
}

} // namespace

// Makes no key check of its own; callers have done it through requireKey.
void Aes::encryptBlock16(const std::uint8_t* in, std::uint8_t* out) const
{
    cipher16<1, 2, 3>(kAesTables.forward, kAesTables.sbox, m_encryptionKeys, m_rounds, in, out);
}

// The inverse tables go with m_decryptionKeys, which are already reversed and mixed, so the rounds
// count upwards here too. The shifts are 4 minus the enciphering ones.
void Aes::decryptBlock16(const std::uint8_t* in, std::uint8_t* out) const
{
    cipher16<3, 2, 1>(kAesTables.inverse, kAesTables.inverseSbox, m_decryptionKeys, m_rounds, in, out);
}

void Aes::encryptBlockGeneral(const std::uint8_t* in, std::uint8_t* out) const
{
    // 6 or 8 here, because the callers send 16-byte blocks to encryptBlock16.
    const std::size_t columns = m_blockSize / 4;
    generalCipher(kAesTables.forward, kAesTables.sbox, m_encryptionKeys, m_rounds, columns,
                  rowShiftsFor(columns), in, out);
}

void Aes::decryptBlockGeneral(const std::uint8_t* in, std::uint8_t* out) const
{
    const std::size_t columns = m_blockSize / 4;
    const RowShifts forward = rowShiftsFor(columns);
    // Shifting back by n is shifting forward by columns - n, which keeps the sum in generalRound
    // from going negative. For 8 columns 1, 3, 4 become 7, 5, 4; for 6 columns 1, 2, 3 become 5,
    // 4, 3.
    const auto back = [columns](int shift) { return static_cast<int>(columns) - shift; };
    generalCipher(kAesTables.inverse, kAesTables.inverseSbox, m_decryptionKeys, m_rounds, columns,
                  RowShifts{back(forward.row1), back(forward.row2), back(forward.row3)}, in, out);
}

} // namespace zelvano
