/*
 * Hashes a byte stream in 64-byte blocks. input() guards the bit count and passes the bytes to
 * absorb(), which runs processBlock() on each full block and keeps the rest in m_block, with
 * m_blockIndex marking how much of it is filled. The first result() pads the tail and hashes it;
 * later calls hand out the same words. Bytes fed after that set m_corrupted, which only reset()
 * clears.
 */
#include "crypto/Sha1.h"

#include "crypto/ByteOrder.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace zelvano {
namespace {

constexpr Sha1::Digest kInitialDigest = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
constexpr std::uint32_t kStepConstants[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};

constexpr std::uint32_t choose(std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    // Takes the bit of c where b is 1 and the bit of d where b is 0, without computing the
    // complement of b.
    return d ^ (b & (c ^ d));
}

constexpr std::uint32_t parity(std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    return b ^ c ^ d;
}

constexpr std::uint32_t majority(std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    return (b & c) | (d & (b | c));
}

using Schedule = std::array<std::uint32_t, 16>;
using Working = std::array<std::uint32_t, 5>;

// Step T of the 80, with the message schedule kept as a ring of 16 words. Rather than moving the five
// working values along after every step, each step names them in rotated order, so the fully
// unrolled steps keep them in registers.
template <std::size_t T> inline void step(Working& v, Schedule& w, const std::uint8_t* block)
{
    // With r = 0, a to e are v[0] to v[4]. At T = 1 a is v[4], which step 0 has just written as
    // its e, and e is v[3]. As 80 is a multiple of 5, the values end in their starting order.
    constexpr std::size_t r = T % 5;
    const std::uint32_t a = v[(5 - r) % 5];
    std::uint32_t& b = v[(6 - r) % 5];
    const std::uint32_t c = v[(7 - r) % 5];
    const std::uint32_t d = v[(8 - r) % 5];
    std::uint32_t& e = v[(9 - r) % 5];
    if constexpr (T < 16) {
        w[T] = byte_order::loadBigEndian32(block + 4 * T);
    } else {
        // Slot T & 15 still holds the word from 16 steps back, so it is read before being
        // overwritten. T = 16 mixes slots 13, 8, 2 and 0.
        w[T & 15] = std::rotl(w[(T - 3) & 15] ^ w[(T - 8) & 15] ^ w[(T - 14) & 15] ^ w[T & 15], 1);
    }
    std::uint32_t function = 0;
    if constexpr (T < 20) {
        function = choose(b, c, d);
    } else if constexpr (T >= 40 && T < 60) {
        function = majority(b, c, d);
    } else {
        function = parity(b, c, d);
    }
    e += std::rotl(a, 5) + function + kStepConstants[T / 20] + w[T & 15];
    b = std::rotl(b, 30);
}

// Takes and returns the working values by value, so they stay local (in registers) even where the
// compiler does not inline this.
template <std::size_t... T> Working allSteps(Working v, const std::uint8_t* block, std::index_sequence<T...>)
{
    // Needs no initial value: steps 0 to 15 each fill their slot before a later step reads it, and
    // the comma fold runs the steps in order.
    Schedule w;
    (step<T>(v, w, block), ...);
    return v;
}

} // namespace

void Sha1::reset()
{
    m_digest = kInitialDigest;
    m_bitCount = 0;
    m_blockIndex = 0;
    m_computed = false;
    m_corrupted = false;
}

void Sha1::input(const std::uint8_t* data, std::size_t length)
{
    if (length == 0) {
        return;
    }
    if (m_computed || m_corrupted) {
        m_corrupted = true;
        return;
    }
    // The byte that carries the count past 2^64 bits is still taken; nothing after it is.
    const std::uint64_t bytesUntilWrap = (0 - m_bitCount) / 8;
    // A count of 0 also gives bytesUntilWrap 0, so it must be excluded or the first byte would
    // count as a wrap. At 2^64 - 8 bits one byte still fits, and taking it sets the count to 0.
    const bool wraps = m_bitCount != 0 && bytesUntilWrap <= length;
    const std::size_t taken = wraps ? static_cast<std::size_t>(bytesUntilWrap) : length;
    absorb(data, taken);
    m_bitCount += std::uint64_t{taken} * 8;
    m_corrupted = wraps;
}

void Sha1::absorb(const std::uint8_t* data, std::size_t length)
{
    if (m_blockIndex > 0) {
        const std::size_t filling = std::min(length, kBlockSize - m_blockIndex);
        std::copy_n(data, filling, m_block.begin() + static_cast<std::ptrdiff_t>(m_blockIndex));
        m_blockIndex += filling;
        data += filling;
        length -= filling;
        if (m_blockIndex < kBlockSize) {
            return;
        }
        processBlock(m_block.data());
    }
    for (; length >= kBlockSize; data += kBlockSize, length -= kBlockSize) {
        processBlock(data);
    }
    // Fewer than 64 bytes are left here, so m_blockIndex stays below kBlockSize between calls.
    // padMessage needs that free byte for its 0x80.
    std::copy_n(data, length, m_block.begin());
    m_blockIndex = length;
}

bool Sha1::result(Digest& words)
{
    if (m_corrupted) {
        return false;
    }
    if (!m_computed) {
        padMessage();
        m_computed = true;
    }
    words = m_digest;
    return true;
}

void Sha1::processBlock(const std::uint8_t* block)
{
    const Working v = allSteps(m_digest, block, std::make_index_sequence<80>());
    for (std::size_t i = 0; i < v.size(); ++i) {
        m_digest[i] += v[i];
    }
    m_blockIndex = 0;
}

void Sha1::padMessage()
{
    // With 55 bytes pending, 0x80 lands at offset 55 and the length fits behind it. With 56 it
    // would overlap the length, so this block is zero-filled and hashed, and the length goes into
    // a second one, which processBlock starts at index 0.
    const bool needsSecondBlock = m_blockIndex > kLengthOffset - 1;
    m_block[m_blockIndex++] = 0x80;
    if (needsSecondBlock) {
        std::fill(m_block.begin() + static_cast<std::ptrdiff_t>(m_blockIndex), m_block.end(), 0);
        processBlock(m_block.data());
    }
    std::fill(m_block.begin() + static_cast<std::ptrdiff_t>(m_blockIndex), m_block.begin() + kLengthOffset,
              0);
    byte_order::storeBigEndian32(m_block.data() + kLengthOffset,
                                 static_cast<std::uint32_t>(m_bitCount >> 32));
    byte_order::storeBigEndian32(m_block.data() + kLengthOffset + 4, static_cast<std::uint32_t>(m_bitCount));
    processBlock(m_block.data());
}

} // namespace zelvano
