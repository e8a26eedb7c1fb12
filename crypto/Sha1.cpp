#include "crypto/Sha1.h"

#include "crypto/ByteOrder.h"

#include <algorithm>
#include <bit>

namespace zelvano {
namespace {

constexpr Sha1::Digest kInitialDigest = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
constexpr std::uint32_t kStepConstants[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};

constexpr std::uint32_t choose(std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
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

struct WorkingValues {
    std::uint32_t a, b, c, d, e;
};

template <std::uint32_t (*Function)(std::uint32_t, std::uint32_t, std::uint32_t)>
inline void twentySteps(WorkingValues& v, const std::uint32_t* schedule, std::uint32_t constant)
{
    for (int t = 0; t < 20; ++t) {
        const std::uint32_t next = std::rotl(v.a, 5) + Function(v.b, v.c, v.d) + v.e + schedule[t] + constant;
        v.e = v.d;
        v.d = v.c;
        v.c = std::rotl(v.b, 30);
        v.b = v.a;
        v.a = next;
    }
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
    std::uint32_t schedule[80];
    for (int t = 0; t < 16; ++t) {
        schedule[t] = byte_order::loadBigEndian32(block + 4 * t);
    }
    for (int t = 16; t < 80; ++t) {
        schedule[t] = std::rotl(schedule[t - 3] ^ schedule[t - 8] ^ schedule[t - 14] ^ schedule[t - 16], 1);
    }
    WorkingValues v{m_digest[0], m_digest[1], m_digest[2], m_digest[3], m_digest[4]};
    twentySteps<choose>(v, schedule, kStepConstants[0]);
    twentySteps<parity>(v, schedule + 20, kStepConstants[1]);
    twentySteps<majority>(v, schedule + 40, kStepConstants[2]);
    twentySteps<parity>(v, schedule + 60, kStepConstants[3]);
    m_digest[0] += v.a;
    m_digest[1] += v.b;
    m_digest[2] += v.c;
    m_digest[3] += v.d;
    m_digest[4] += v.e;
    m_blockIndex = 0;
}

void Sha1::padMessage()
{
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
