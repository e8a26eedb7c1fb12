#include "ReferenceRijndael.h"

#include <algorithm>
#include <array>

namespace zelvano::test {
namespace {

std::uint8_t fieldMultiply(std::uint8_t a, std::uint8_t b)
{
    unsigned product = 0;
    unsigned shifted = a;
    for (int bit = 0; bit < 8; ++bit) {
        if ((b >> bit) & 1U) {
            product ^= shifted;
        }
        shifted <<= 1;
        if (shifted & 0x100U) {
            shifted ^= 0x11BU;
        }
    }
    return static_cast<std::uint8_t>(product);
}

std::uint8_t computeSubstitution(std::uint8_t value)
{
    std::uint8_t inverse = 0;
    for (unsigned candidate = 1; candidate < 256 && value != 0; ++candidate) {
        if (fieldMultiply(value, static_cast<std::uint8_t>(candidate)) == 1) {
            inverse = static_cast<std::uint8_t>(candidate);
        }
    }
    unsigned result = 0;
    for (int bit = 0; bit < 8; ++bit) {
        const unsigned b = ((inverse >> bit) ^ (inverse >> ((bit + 4) % 8)) ^ (inverse >> ((bit + 5) % 8)) ^
                            (inverse >> ((bit + 6) % 8)) ^ (inverse >> ((bit + 7) % 8)) ^ (0x63U >> bit)) &
                           1U;
        result |= b << bit;
    }
    return static_cast<std::uint8_t>(result);
}

std::uint8_t substitute(std::uint8_t value)
{
    static const auto box = [] {
        std::array<std::uint8_t, 256> table{};
        for (unsigned i = 0; i < 256; ++i) {
            table[i] = computeSubstitution(static_cast<std::uint8_t>(i));
        }
        return table;
    }();
    return box[value];
}

using Word = std::array<std::uint8_t, 4>;

std::vector<Word> expandKey(const Bytes& key, std::size_t columns, std::size_t rounds)
{
    const std::size_t keyWords = key.size() / 4;
    std::vector<Word> words(columns * (rounds + 1));
    std::uint8_t roundConstant = 1;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i < keyWords) {
            std::copy_n(key.begin() + static_cast<std::ptrdiff_t>(4 * i), 4, words[i].begin());
            continue;
        }
        Word temp = words[i - 1];
        if (i % keyWords == 0) {
            temp = {static_cast<std::uint8_t>(substitute(temp[1]) ^ roundConstant), substitute(temp[2]),
                    substitute(temp[3]), substitute(temp[0])};
            roundConstant = fieldMultiply(roundConstant, 2);
        } else if (keyWords > 6 && i % keyWords == 4) {
            for (auto& byte : temp) {
                byte = substitute(byte);
            }
        }
        for (int row = 0; row < 4; ++row) {
            words[i][row] = static_cast<std::uint8_t>(words[i - keyWords][row] ^ temp[row]);
        }
    }
    return words;
}

} // namespace

Bytes referenceRijndaelEncrypt(const Bytes& key, const Bytes& block)
{
    const std::size_t columns = block.size() / 4;
    const std::size_t rounds = std::max(key.size(), block.size()) / 4 + 6;
    const std::array<std::size_t, 4> shifts =
        columns == 8 ? std::array<std::size_t, 4>{0, 1, 3, 4} : std::array<std::size_t, 4>{0, 1, 2, 3};
    const auto words = expandKey(key, columns, rounds);
    Bytes state = block;
    const auto addRoundKey = [&](std::size_t round) {
        for (std::size_t i = 0; i < state.size(); ++i) {
            state[i] ^= words[round * columns + i / 4][i % 4];
        }
    };
    addRoundKey(0);
    for (std::size_t round = 1; round <= rounds; ++round) {
        Bytes shifted(state.size());
        for (std::size_t c = 0; c < columns; ++c) {
            for (std::size_t row = 0; row < 4; ++row) {
                shifted[4 * c + row] = substitute(state[4 * ((c + shifts[row]) % columns) + row]);
            }
        }
        state = shifted;
        if (round != rounds) {
            for (std::size_t c = 0; c < columns; ++c) {
                const Word a = {shifted[4 * c], shifted[4 * c + 1], shifted[4 * c + 2], shifted[4 * c + 3]};
                for (std::size_t row = 0; row < 4; ++row) {
                    state[4 * c + row] = static_cast<std::uint8_t>(fieldMultiply(a[row], 2) ^
                                                                   fieldMultiply(a[(row + 1) % 4], 3) ^
                                                                   a[(row + 2) % 4] ^ a[(row + 3) % 4]);
                }
            }
        }
        addRoundKey(round);
    }
    return state;
}

} // namespace zelvano::test
