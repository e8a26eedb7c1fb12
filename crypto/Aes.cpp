/*
 * Sets up Rijndael keys and runs the ECB, CBC and CFB modes over whole blocks. setKey has to come
 * first: it fixes the sizes and round count, expands the key and derives the deciphering keys from
 * the enciphering ones. encrypt and decrypt check key and length, then pass each block through the
 * 16-byte or the general block function. CBC and CFB share m_chain, which ends each call as the
 * last ciphertext block, so a message may be split over several calls at block boundaries.
 */
#include "crypto/Aes.h"

#include "crypto/AesTables.h"
#include "crypto/ByteOrder.h"
#include "crypto/SecureWipe.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>

namespace zelvano {
namespace {

constexpr bool isRijndaelSize(std::size_t bytes)
{
    return bytes == 16 || bytes == 24 || bytes == 32;
}

// Replaces each byte by its S-box value and leaves it in its place; expandKey does any rotation
// beforehand.
std::uint32_t subWord(std::uint32_t word)
{
    const auto& s = kAesTables.sbox;
    return (std::uint32_t{s[word >> 24]} << 24) | (std::uint32_t{s[(word >> 16) & 0xFF]} << 16) |
           (std::uint32_t{s[(word >> 8) & 0xFF]} << 8) | s[word & 0xFF];
}

// InvMixColumns of one column as four lookups joined by XOR. The tables are indexed by the plain
// byte, with no S-box step, because round keys are mixed but not substituted.
std::uint32_t inverseMixColumn(std::uint32_t word)
{
    const auto& u = kAesTables.keyInverseMix;
    return u[0][word >> 24] ^ u[1][(word >> 16) & 0xFF] ^ u[2][(word >> 8) & 0xFF] ^ u[3][word & 0xFF];
}

void xorInto(std::uint8_t* target, const std::uint8_t* source, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        target[i] ^= source[i];
    }
}

} // namespace

Aes::~Aes()
{
    // sizeof covers the whole two-dimensional array, 15 rounds of 8 words or 480 bytes, and not
    // just the first row.
    secureWipe(m_encryptionKeys.data(), sizeof m_encryptionKeys);
    secureWipe(m_decryptionKeys.data(), sizeof m_decryptionKeys);
    secureWipe(m_chain.data(), m_chain.size());
}

// All checks come before the first assignment, so a call that throws leaves the earlier key and
// chain in use.
void Aes::setKey(const std::uint8_t* key, const std::uint8_t* chain, std::size_t keyLength,
                 std::size_t blockSize)
{
    if (key == nullptr) {
        throw std::invalid_argument("Empty key");
    }
    if (!isRijndaelSize(keyLength)) {
        throw std::invalid_argument("Incorrect key length");
    }
    if (!isRijndaelSize(blockSize)) {
        throw std::invalid_argument("Incorrect block length");
    }
    m_keyLength = keyLength;
    m_blockSize = blockSize;
    // Clearing first gives the all-zero chain for a null pointer and also clears the bytes past a
    // shorter block.
    m_chain = {};
    if (chain != nullptr) {
        std::copy_n(chain, blockSize, m_chain.begin());
    }
    // The longer of key and block decides: 16 and 16 bytes give 16 / 4 + 6 = 10 rounds, a 16-byte
    // key with a 32-byte block gives 14, which is kMaxRounds.
    m_rounds = std::max(keyLength, blockSize) / 4 + 6;
    // A smaller key schedule fills only part of the arrays, so words of the previous key would
    // otherwise remain in the rest.
    m_encryptionKeys = {};
    m_decryptionKeys = {};
    // Both steps read the sizes and rounds set above, and the second reads the keys the first one
    // wrote.
    expandKey(key);
    buildDecryptionKeys();
    m_keySet = true;
}

// Rijndael key expansion; word i of the expanded key is column i % Nb of round i / Nb.
void Aes::expandKey(const std::uint8_t* key)
{
    const std::size_t keyWords = m_keyLength / 4;
    const std::size_t columns = m_blockSize / 4;
    // With a 16-byte key and block this is 4 * 11 = 44 words; the largest case, 8 * 15 = 120,
    // fills the array exactly.
    const std::size_t totalWords = columns * (m_rounds + 1);
    std::array<std::uint32_t, kMaxColumns*(kMaxRounds + 1)> words{};
    for (std::size_t i = 0; i < keyWords; ++i) {
        words[i] = byte_order::loadBigEndian32(key + 4 * i);
    }
    for (std::size_t i = keyWords; i < totalWords; ++i) {
        std::uint32_t temp = words[i - 1];
        // Once per key length the word is rotated by a byte, substituted and given a round
        // constant. The index runs highest for a 16-byte key with a 32-byte block: i = 116 uses
        // constant 116 / 4 - 1 = 28.
        if (i % keyWords == 0) {
            temp = subWord((temp << 8) | (temp >> 24)) ^ kAesTables.roundConstants[i / keyWords - 1];
        } else if (keyWords > 6 && i % keyWords == 4) {
            // Only 32-byte keys get here: they have an extra substitution halfway through each
            // group of 8 words, without rotation or constant.
            temp = subWord(temp);
        }
        words[i] = words[i - keyWords] ^ temp;
    }
    for (std::size_t i = 0; i < totalWords; ++i) {
        m_encryptionKeys[i / columns][i % columns] = words[i];
    }
    // The local array holds the full expanded key, so it is wiped before the stack space is
    // reused.
    secureWipe(words.data(), sizeof words);
}

// The equivalent inverse cipher runs the round keys backwards, with InvMixColumns applied to all
// but the outer two, so that deciphering has the same shape as enciphering.
void Aes::buildDecryptionKeys()
{
    const std::size_t columns = m_blockSize / 4;
    for (std::size_t round = 0; round <= m_rounds; ++round) {
        const auto& source = m_encryptionKeys[m_rounds - round];
        const bool outer = round == 0 || round == m_rounds;
        for (std::size_t c = 0; c < columns; ++c) {
            // InvMixColumns distributes over XOR, so mixing the key in advance lets the
            // deciphering round mix the state before it adds the key.
            m_decryptionKeys[round][c] = outer ? source[c] : inverseMixColumn(source[c]);
        }
    }
}

// Has to run before requireWholeBlocks: until setKey succeeds m_blockSize is 0, and the remainder
// there would divide by zero.
void Aes::requireKey() const
{
    if (!m_keySet) {
        throw std::logic_error("Object not Initialized");
    }
}

void Aes::requireWholeBlocks(std::size_t length) const
{
    if (length == 0 || length % m_blockSize != 0) {
        throw std::invalid_argument("Data not multiple of Block Size");
    }
}

void Aes::encryptBlock(const std::uint8_t* in, std::uint8_t* out) const
{
    requireKey();
    if (m_blockSize == 16) {
        encryptBlock16(in, out);
    } else {
        encryptBlockGeneral(in, out);
    }
}

void Aes::decryptBlock(const std::uint8_t* in, std::uint8_t* out) const
{
    requireKey();
    if (m_blockSize == 16) {
        decryptBlock16(in, out);
    } else {
        decryptBlockGeneral(in, out);
    }
}

void Aes::encrypt(const std::uint8_t* in, std::uint8_t* out, std::size_t length, int mode)
{
    requireKey();
    requireWholeBlocks(length);
    if (mode == CBC) {
        encryptCbc(in, out, length);
    } else if (mode == CFB) {
        cfb(in, out, length, false);
    } else {
        // ECB neither reads nor changes m_chain, so such calls can come between chained ones
        // without disturbing them.
        for (std::size_t offset = 0; offset < length; offset += m_blockSize) {
            encryptBlock(in + offset, out + offset);
        }
    }
}

void Aes::decrypt(const std::uint8_t* in, std::uint8_t* out, std::size_t length, int mode)
{
    requireKey();
    requireWholeBlocks(length);
    if (mode == CBC) {
        decryptCbc(in, out, length);
    } else if (mode == CFB) {
        cfb(in, out, length, true);
    } else {
        for (std::size_t offset = 0; offset < length; offset += m_blockSize) {
            decryptBlock(in + offset, out + offset);
        }
    }
}

// The chain block is XORed with the plaintext and enciphered in place, which makes it both the
// output and the next chain. Input is read before out is written, so working in place holds.
void Aes::encryptCbc(const std::uint8_t* in, std::uint8_t* out, std::size_t length)
{
    for (std::size_t offset = 0; offset < length; offset += m_blockSize) {
        xorInto(m_chain.data(), in + offset, m_blockSize);
        encryptBlock(m_chain.data(), m_chain.data());
        std::copy_n(m_chain.begin(), m_blockSize, out + offset);
    }
}

// The ciphertext block is saved before out is written, so in and out may be the same buffer. The
// block size is a compile-time constant on the 16-byte path, which lets the copies become moves.
namespace {

// BlockSize is either an integral_constant or a plain size_t; both convert to a number wherever
// one is needed.
template <typename BlockSize, typename Decipher>
void cbcDecryptBlocks(BlockSize blockSize, const Decipher& decipher, std::uint8_t* chain,
                      const std::uint8_t* in, std::uint8_t* out, std::size_t length)
{
    std::array<std::uint8_t, Aes::kMaxBlockSize> cipherBlock{};
    std::array<std::uint8_t, Aes::kMaxBlockSize> plainBlock{};
    for (std::size_t offset = 0; offset < length; offset += blockSize) {
        std::copy_n(in + offset, blockSize, cipherBlock.begin());
        decipher(cipherBlock.data(), plainBlock.data());
        for (std::size_t i = 0; i < blockSize; ++i) {
            out[offset + i] = static_cast<std::uint8_t>(plainBlock[i] ^ chain[i]);
        }
        // Only now may the chain move on, since the XOR above needed the previous ciphertext
        // block.
        std::copy_n(cipherBlock.begin(), blockSize, chain);
    }
    secureWipe(plainBlock.data(), plainBlock.size());
}

} // namespace

void Aes::decryptCbc(const std::uint8_t* in, std::uint8_t* out, std::size_t length)
{
    // The block functions are called directly, without a key check per block, because decrypt has
    // already made it.
    if (m_blockSize == 16) {
        const auto decipher = [this](const std::uint8_t* c, std::uint8_t* p) { decryptBlock16(c, p); };
        cbcDecryptBlocks(std::integral_constant<std::size_t, 16>(), decipher, m_chain.data(), in, out,
                         length);
    } else {
        const auto decipher = [this](const std::uint8_t* c, std::uint8_t* p) { decryptBlockGeneral(c, p); };
        cbcDecryptBlocks(m_blockSize, decipher, m_chain.data(), in, out, length);
    }
}

// Full-block feedback: the key stream is the enciphered chain, and the chain is always the
// ciphertext, so both directions share one loop.
void Aes::cfb(const std::uint8_t* in, std::uint8_t* out, std::size_t length, bool deciphering)
{
    std::array<std::uint8_t, kMaxBlockSize> block{};
    for (std::size_t offset = 0; offset < length; offset += m_blockSize) {
        // Saved because out may be the same buffer as in, and deciphering needs the ciphertext
        // again after out is written.
        std::copy_n(in + offset, m_blockSize, block.begin());
        encryptBlock(m_chain.data(), m_chain.data());
        xorInto(m_chain.data(), block.data(), m_blockSize);
        std::copy_n(m_chain.begin(), m_blockSize, out + offset);
        // After the XOR the chain holds the output. When enciphering that is the ciphertext
        // already; when deciphering it is plaintext and is replaced by the saved input.
        if (deciphering) {
            std::copy_n(block.begin(), m_blockSize, m_chain.begin());
        }
    }
    // When enciphering, this buffer held plaintext.
    secureWipe(block.data(), block.size());
}

} // namespace zelvano
