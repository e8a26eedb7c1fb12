#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zelvano {

// The SHA-1 digest (FIPS 180-1) of a byte stream fed in pieces. No exceptions: feeding bytes after the
// digest was taken, or more than 2^64 bits, sets the corrupted flag, and result then fails until reset.
class Sha1 {
public:
    using Digest = std::array<std::uint32_t, 5>;

    Sha1() { reset(); }
    virtual ~Sha1() = default;

    void reset();
    void input(const std::uint8_t* data, std::size_t length);
    // Finishes the digest on the first call; false (words untouched) when corrupted.
    [[nodiscard]] bool result(Digest& words);

protected:
    // Starts as if bytesAlreadyCounted bytes had been fed, to reach the end of the bit count.
    explicit Sha1(std::uint64_t bytesAlreadyCounted) : Sha1() { m_bitCount = bytesAlreadyCounted * 8; }

private:
    static constexpr std::size_t kBlockSize = 64;
    static constexpr std::size_t kLengthOffset = 56;

    void processBlock(const std::uint8_t* block);
    void padMessage();
    void absorb(const std::uint8_t* data, std::size_t length);

    Digest m_digest{};
    // Counts bits of the message; wraps to 0 exactly when the message passes 2^64 bits.
    std::uint64_t m_bitCount = 0;
    std::array<std::uint8_t, kBlockSize> m_block{};
    std::size_t m_blockIndex = 0;
    bool m_computed = false;
    bool m_corrupted = false;
};

} // namespace zelvano
