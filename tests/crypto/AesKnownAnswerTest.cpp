/*
 * Checks single-block enciphering and deciphering against known results. The published examples
 * fix the 16-byte block for three key lengths, and the same examples are run through the reference
 * implementation. The reference then supplies the expected values for the remaining key and block
 * sizes, so its own check has to hold before a mismatch there says anything about the cipher under
 * test.
 */
#include "crypto/Aes.h"

#include "ReferenceRijndael.h"
#include "TestBytes.h"

#include <gtest/gtest.h>

namespace zelvano {
namespace {

using test::Bytes;
using test::fromHex;

// The fields are hex text, and the key length is taken from the decoded key: 48 digits give 24
// bytes.
struct KnownAnswer {
    const char* name;
    const char* key;
    const char* plaintext;
    const char* ciphertext;
};

// FIPS-197 appendix C.1 to C.3.
const KnownAnswer kFips197Examples[] = {
    {"AES-128", "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"AES-192", "000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
     "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"AES-256", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
};

TEST(AesKnownAnswer, Fips197ExamplesEncipherAndDecipher)
{
    for (const auto& example : kFips197Examples) {
        SCOPED_TRACE(example.name);
        const Bytes key = fromHex(example.key);
        const Bytes plaintext = fromHex(example.plaintext);
        // setKey is given a chain block, but the examples are bare block encipherments in which no
        // chain takes part.
        const Bytes chain(16, 0);
        Aes aes;
        aes.setKey(key.data(), chain.data(), key.size(), 16);
        Bytes enciphered(16);
        aes.encryptBlock(plaintext.data(), enciphered.data());
        EXPECT_EQ(enciphered, fromHex(example.ciphertext));
        Bytes deciphered(16);
        aes.decryptBlock(enciphered.data(), deciphered.data());
        EXPECT_EQ(deciphered, plaintext);
    }
}

// The examples reach the reference with 16-byte blocks only; its results for 24 and 32 are not
// covered by them.
TEST(AesKnownAnswer, ReferenceRijndaelReproducesFips197)
{
    for (const auto& example : kFips197Examples) {
        SCOPED_TRACE(example.name);
        EXPECT_EQ(test::referenceRijndaelEncrypt(fromHex(example.key), fromHex(example.plaintext)),
                  fromHex(example.ciphertext));
    }
}

// Every key and block size against the plain reference, on several random blocks and keys; this
// covers the table path, the general path with its row shifts, and the key expansion for Nk > Nb.
TEST(AesKnownAnswer, EverySizePairMatchesTheReference)
{
    const std::size_t sizes[] = {16, 24, 32};
    // The seed runs on across all loops: nine size pairs, four samples and two draws each use
    // seeds 1 to 72, so no key or block is drawn from a repeated seed.
    std::uint32_t seed = 1;
    for (const std::size_t keyLength : sizes) {
        for (const std::size_t blockSize : sizes) {
            SCOPED_TRACE(testing::Message() << "key " << keyLength << " block " << blockSize);
            for (int sample = 0; sample < 4; ++sample) {
                const Bytes key = test::randomBytes(keyLength, seed++);
                const Bytes block = test::randomBytes(blockSize, seed++);
                const Bytes chain(blockSize, 0);
                Aes aes;
                aes.setKey(key.data(), chain.data(), keyLength, blockSize);
                Bytes enciphered(blockSize);
                aes.encryptBlock(block.data(), enciphered.data());
                // ASSERT ends the test at the first wrong sample, and the trace above names its
                // size pair.
                ASSERT_EQ(enciphered, test::referenceRijndaelEncrypt(key, block));
                Bytes deciphered(blockSize);
                aes.decryptBlock(enciphered.data(), deciphered.data());
                // Deciphering is judged by the round trip, which means something only because the
                // enciphered block has just been matched.
                ASSERT_EQ(deciphered, block);
            }
        }
    }
}

} // namespace
} // namespace zelvano
