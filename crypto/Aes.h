#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zelvano {

// The Rijndael block cipher with 16-, 24- or 32-byte keys and blocks (AES is the 16-byte block case)
// and three modes over whole blocks. Holds one expanded key and one running chain block that
// carries over from call to call; only setKey puts the chain back.
//
// Every failure throws (std::invalid_argument or std::logic_error) with one of five fixed texts and
// changes nothing: neither the object nor out. encrypt and decrypt accept out == in (work in place);
// partly overlapping buffers are not supported.
class Aes {
public:
    // Modes: any value other than CBC and CFB means ECB.
    static constexpr int ECB = 0;
    static constexpr int CBC = 1;
    static constexpr int CFB = 2;

    static constexpr std::size_t kMaxBlockSize = 32;
    static constexpr std::size_t kMaxRounds = 14;

    Aes() = default;
    Aes(const Aes&) = delete;
    Aes& operator=(const Aes&) = delete;
    // Wipes the round keys and the chain block.
    virtual ~Aes();

    // key: keyLength bytes; chain: blockSize bytes, or null for an all-zero chain block. Lengths 16,
    // 24 or 32.
    void setKey(const std::uint8_t* key, const std::uint8_t* chain, std::size_t keyLength,
                std::size_t blockSize);

    // One block of blockSize bytes, no chaining.
    void encryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
    void decryptBlock(const std::uint8_t* in, std::uint8_t* out) const;

    // length: a non-zero multiple of the block size.
    void encrypt(const std::uint8_t* in, std::uint8_t* out, std::size_t length, int mode);
    void decrypt(const std::uint8_t* in, std::uint8_t* out, std::size_t length, int mode);

private:
    static constexpr std::size_t kMaxColumns = kMaxBlockSize / 4;
    using RoundKeys = std::array<std::array<std::uint32_t, kMaxColumns>, kMaxRounds + 1>;

    void expandKey(const std::uint8_t* key);
    void buildDecryptionKeys();
    void requireKey() const;
    void requireWholeBlocks(std::size_t length) const;

    void encryptBlock16(const std::uint8_t* in, std::uint8_t* out) const;
    void decryptBlock16(const std::uint8_t* in, std::uint8_t* out) const;
    void encryptBlockGeneral(const std::uint8_t* in, std::uint8_t* out) const;
    void decryptBlockGeneral(const std::uint8_t* in, std::uint8_t* out) const;

    void encryptCbc(const std::uint8_t* in, std::uint8_t* out, std::size_t length);
    void decryptCbc(const std::uint8_t* in, std::uint8_t* out, std::size_t length);
    void cfb(const std::uint8_t* in, std::uint8_t* out, std::size_t length, bool deciphering);

    bool m_keySet = false;
    RoundKeys m_encryptionKeys{};
    RoundKeys m_decryptionKeys{};
    std::size_t m_keyLength = 0;
    std::size_t m_blockSize = 0;
    std::size_t m_rounds = 0;
    std::array<std::uint8_t, kMaxBlockSize> m_chain{};
};

} // namespace zelvano
