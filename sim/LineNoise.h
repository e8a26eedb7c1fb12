#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace zelvano::sim {

// A character travels as ten bits: a start bit (0), eight data bits from the lowest, a stop bit (1);
// with noise each of them flips with a given probability. A receiving UART starts a character at the
// first 0 of an idle line, takes the eight bits after it, and drops the character when its stop bit
// reads 0 (a framing error: the port reports it and hands on no byte). So a flipped start bit lets
// the receiver start late, on a 0 within the character, and read a shifted byte, often a framing
// error too. The line is idle (and free of errors) before and after each run of characters sent
// back to back.
// One character a receiver took, and the sent character in whose time its stop bit fell.
struct ReceivedCharacter {
    std::uint8_t byte;
    std::size_t sentIndex;
};

// The ten bits of each character in the order they travel.
[[nodiscard]] std::vector<std::uint8_t> characterBits(std::span<const std::uint8_t> bytes);
// What a receiving UART takes from these bits; adds the characters it dropped to framingErrors.
void receiveCharacters(const std::vector<std::uint8_t>& bits, std::vector<ReceivedCharacter>& received,
                       std::uint64_t& framingErrors);

// Bit errors on one direction of the line, drawn from a generator seeded once.
class LineNoise {
public:
    LineNoise() = default;
    LineNoise(double bitErrorRate, std::uint64_t seed);

    [[nodiscard]] bool active() const { return m_rate > 0.0; }
    // The characters received from sent; with no bit flipped they are sent, one for one.
    void pass(std::span<const std::uint8_t> sent, std::vector<ReceivedCharacter>& received);

    [[nodiscard]] std::uint64_t flippedBits() const { return m_flippedBits; }
    [[nodiscard]] std::uint64_t framingErrors() const { return m_framingErrors; }

private:
    // Unflipped bits before the next flipped one.
    [[nodiscard]] std::uint64_t drawGap();
    void receiveBits(const std::vector<std::uint8_t>& bits, std::vector<ReceivedCharacter>& received);

    double m_rate = 0.0;
    std::mt19937_64 m_random;
    std::geometric_distribution<std::uint64_t> m_gaps;
    std::uint64_t m_untilFlip = 0;
    std::uint64_t m_flippedBits = 0;
    std::uint64_t m_framingErrors = 0;
};

} // namespace zelvano::sim
