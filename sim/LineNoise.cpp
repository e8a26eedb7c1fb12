/*
 * Carries bytes over a simulated serial line that flips bits at a set rate. pass() turns bytes
 * into line bits, flips those that are due and reads the result back as a receiver would, so one
 * flip can alter, lose or shift characters. m_untilFlip keeps the distance to the next flip
 * between calls, so flips hit the same stream bits however the bytes are split.
 */
#include "sim/LineNoise.h"

#include <algorithm>

namespace zelvano::sim {

namespace {

constexpr std::uint8_t kMark = 1;
constexpr std::size_t kDataBits = 8;
constexpr std::size_t kBitsPerCharacter = 10;

} // namespace

LineNoise::LineNoise(double bitErrorRate, std::uint64_t seed)
    : m_rate(std::clamp(bitErrorRate, 0.0, 1.0)), m_random(seed)
{
    if (active()) {
        m_gaps = std::geometric_distribution<std::uint64_t>(m_rate);
        m_untilFlip = drawGap();
    }
}

// Counts the clean bits before the next flip, so 0 strikes the very next bit.
std::uint64_t LineNoise::drawGap()
{
    return m_gaps(m_random);
}

void LineNoise::pass(std::span<const std::uint8_t> sent, std::vector<ReceivedCharacter>& received)
{
    const std::uint64_t bitCount = sent.size() * kBitsPerCharacter;
    // No flip falls into these bytes: with 42 bits to go, 3 bytes use up 30 and leave 12.
    if (!active() || m_untilFlip >= bitCount) {
        if (active()) {
            m_untilFlip -= bitCount;
        }
        for (std::size_t i = 0; i < sent.size(); ++i) {
            received.push_back({sent[i], i});
        }
        return;
    }
    std::vector<std::uint8_t> bits = characterBits(sent);
    std::uint64_t position = m_untilFlip;
    while (position < bitCount) {
        bits[position] ^= 1u;
        ++m_flippedBits;
        // The 1 steps past the bit just flipped; a gap of 0 would otherwise flip it back.
        position += 1 + drawGap();
    }
    m_untilFlip = position - bitCount;
    receiveCharacters(bits, received, m_framingErrors);
}

std::vector<std::uint8_t> characterBits(std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint8_t> bits;
    bits.reserve(bytes.size() * kBitsPerCharacter);
    for (const std::uint8_t byte : bytes) {
        bits.push_back(0);
        // Lowest bit first, so 0x41 puts 1, 0, 0, 0, 0, 0, 1, 0 between start and stop bit.
        for (std::size_t bit = 0; bit < kDataBits; ++bit) {
            bits.push_back((byte >> bit) & 1u);
        }
        bits.push_back(kMark);
    }
    return bits;
}

void receiveCharacters(const std::vector<std::uint8_t>& bits, std::vector<ReceivedCharacter>& received,
                       std::uint64_t& framingErrors)
{
    // Past the last character the line idles at 1, which ends a character the receiver started late.
    const auto bitAt = [&bits](std::size_t i) { return i < bits.size() ? bits[i] : kMark; };
    std::size_t i = 0;
    while (i < bits.size()) {
        // A start bit flipped to 1 passes for idle line here, and the next 0 is taken as the start
        // instead.
        if (bits[i] == kMark) {
            ++i;
            continue;
        }
        std::uint8_t byte = 0;
        for (std::size_t bit = 0; bit < kDataBits; ++bit) {
            byte = static_cast<std::uint8_t>(byte | (bitAt(i + 1 + bit) << bit));
        }
        const std::size_t stop = i + 1 + kDataBits;
        if (bitAt(stop) == kMark) {
            // The stop bit's place tells in which sent character this one ended; min() keeps a
            // late one within the last.
            received.push_back({byte, std::min(stop, bits.size() - 1) / kBitsPerCharacter});
        } else {
            ++framingErrors;
        }
        i = stop + 1;
    }
}

} // namespace zelvano::sim
