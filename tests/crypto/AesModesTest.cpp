/*
 * Checks the chaining modes built on top of the block cipher, for each pairing of the three key
 * and block sizes. Small helpers run a whole buffer through a newly keyed object, and a separate
 * routine rebuilds each mode from single-block calls to give an independent expectation. The
 * remaining tests concern the chain that the object keeps between calls: when it moves, when it is
 * reloaded, and what in-place work or a null chain does to the result. A new setKey call is what
 * puts the chain back to its start.
 */
#include "crypto/Aes.h"

#include "TestBytes.h"

#include <gtest/gtest.h>

namespace zelvano {
namespace {

using test::Bytes;
using test::randomBytes;

struct SizePair {
    std::size_t keyLength;
    std::size_t blockSize;
};

const SizePair kSizePairs[] = {{16, 16}, {16, 24}, {16, 32}, {24, 16}, {24, 24},
                               {24, 32}, {32, 16}, {32, 24}, {32, 32}};
const int kModes[] = {Aes::ECB, Aes::CBC, Aes::CFB};

// Holds what setKey needs, so that several objects can be started from the same state. The chain
// must be blockSize bytes long.
struct Keyed {
    Bytes key;
    Bytes chain;
    std::size_t blockSize;

    void load(Aes& aes) const { aes.setKey(key.data(), chain.data(), key.size(), blockSize); }
};

// The offset of 1000 keeps the chain's seed clear of the key's; the largest test here uses seeds 7
// to 60.
Keyed keyedFor(const SizePair& sizes, std::uint32_t seed)
{
    return {randomBytes(sizes.keyLength, seed), randomBytes(sizes.blockSize, seed + 1000), sizes.blockSize};
}

// Uses a new object for each call, so the result always starts from the chain in keyed and never
// from an earlier call.
Bytes encrypted(const Keyed& keyed, const Bytes& in, int mode)
{
    Aes aes;
    keyed.load(aes);
    Bytes out(in.size());
    aes.encrypt(in.data(), out.data(), in.size(), mode);
    return out;
}

Bytes decrypted(const Keyed& keyed, const Bytes& in, int mode)
{
    Aes aes;
    keyed.load(aes);
    Bytes out(in.size());
    aes.decrypt(in.data(), out.data(), in.size(), mode);
    return out;
}

// The length comes from a, so b must be at least as long.
Bytes xorOf(const Bytes& a, const Bytes& b)
{
    Bytes result(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        result[i] = static_cast<std::uint8_t>(a[i] ^ b[i]);
    }
    return result;
}

// The modes spelled out block by block with encryptBlock alone, as the modes are defined.
Bytes modeByDefinition(const Keyed& keyed, const Bytes& in, int mode)
{
    Aes aes;
    keyed.load(aes);
    const std::size_t n = keyed.blockSize;
    Bytes chain = keyed.chain;
    Bytes out;
    // The input must be a whole number of blocks, or the last copy would run past its end; the
    // caller passes five.
    for (std::size_t offset = 0; offset < in.size(); offset += n) {
        const Bytes block(in.begin() + static_cast<std::ptrdiff_t>(offset),
                          in.begin() + static_cast<std::ptrdiff_t>(offset + n));
        Bytes result(n);
        if (mode == Aes::CBC) {
            // CBC mixes the previous ciphertext block into the plaintext before enciphering, and
            // the result becomes the next chain.
            const Bytes mixed = xorOf(chain, block);
            aes.encryptBlock(mixed.data(), result.data());
            chain = result;
        } else if (mode == Aes::CFB) {
            // CFB enciphers the chain and mixes that stream with the plaintext. The feedback is a
            // whole block of ciphertext, not single bytes.
            Bytes stream(n);
            aes.encryptBlock(chain.data(), stream.data());
            result = xorOf(stream, block);
            chain = result;
        } else {
            // ECB neither reads nor changes the chain, so equal blocks give equal output.
            aes.encryptBlock(block.data(), result.data());
        }
        out.insert(out.end(), result.begin(), result.end());
    }
    return out;
}

TEST(AesModes, EveryModeAndSizeFollowsItsDefinitionAndRoundTrips)
{
    std::uint32_t seed = 7;
    for (const auto& sizes : kSizePairs) {
        for (const int mode : kModes) {
            SCOPED_TRACE(testing::Message()
                         << "key " << sizes.keyLength << " block " << sizes.blockSize << " mode " << mode);
            const Keyed keyed = keyedFor(sizes, seed++);
            // Five blocks make the chain carry over four times, which a single block would not
            // test.
            const Bytes plaintext = randomBytes(5 * sizes.blockSize, seed++);
            const Bytes ciphertext = encrypted(keyed, plaintext, mode);
            EXPECT_EQ(ciphertext, modeByDefinition(keyed, plaintext, mode));
            EXPECT_NE(ciphertext, plaintext);
            EXPECT_EQ(decrypted(keyed, ciphertext, mode), plaintext);
        }
    }
}

TEST(AesModes, UnknownModeValuesActAsEcbAndLeaveTheChainAlone)
{
    const Keyed keyed = keyedFor({32, 16}, 3);
    const Bytes plaintext = randomBytes(48, 4);
    for (const int mode : {3, -1, 1000}) {
        SCOPED_TRACE(mode);
        Aes aes;
        keyed.load(aes);
        Bytes out(plaintext.size());
        aes.encrypt(plaintext.data(), out.data(), out.size(), mode);
        EXPECT_EQ(out, encrypted(keyed, plaintext, Aes::ECB));
        aes.decrypt(out.data(), out.data(), out.size(), mode);
        EXPECT_EQ(out, plaintext);
        // This CBC run starts without a new load, so it matches only if both the encrypt and the
        // decrypt with the unknown mode left the chain as loaded.
        aes.encrypt(plaintext.data(), out.data(), out.size(), Aes::CBC);
        EXPECT_EQ(out, encrypted(keyed, plaintext, Aes::CBC)) << "the chain moved";
    }
}

TEST(AesModes, TheChainCarriesAcrossCallsUntilSetKeyReloadsIt)
{
    for (const int mode : {Aes::CBC, Aes::CFB}) {
        SCOPED_TRACE(mode);
        const Keyed keyed = keyedFor({32, 16}, 11);
        const Bytes plaintext = randomBytes(32, 12);
        const Bytes whole = encrypted(keyed, plaintext, mode);
        Aes aes;
        keyed.load(aes);
        Bytes pieces(32);
        // The second call must go on from the ciphertext block the first one left, or bytes 16 to
        // 31 would differ from the single call.
        aes.encrypt(plaintext.data(), pieces.data(), 16, mode);
        aes.encrypt(plaintext.data() + 16, pieces.data() + 16, 16, mode);
        EXPECT_EQ(pieces, whole);

        // Without this reload the next run would start from the last ciphertext block instead of
        // the original chain.
        keyed.load(aes);
        Bytes restarted(32);
        aes.encrypt(plaintext.data(), restarted.data(), 32, mode);
        EXPECT_EQ(restarted, whole);

        keyed.load(aes);
        Bytes back(32);
        // Deciphering has to carry the chain too: the second piece needs the ciphertext block of
        // the first.
        aes.decrypt(whole.data(), back.data(), 16, mode);
        aes.decrypt(whole.data() + 16, back.data() + 16, 16, mode);
        EXPECT_EQ(back, plaintext);
    }
}

TEST(AesModes, WorkingInPlaceGivesTheSameResult)
{
    for (const auto& sizes : kSizePairs) {
        for (const int mode : kModes) {
            SCOPED_TRACE(testing::Message() << "block " << sizes.blockSize << " mode " << mode);
            const Keyed keyed = keyedFor(sizes, 21);
            const Bytes plaintext = randomBytes(3 * sizes.blockSize, 22);
            Aes aes;
            keyed.load(aes);
            Bytes buffer = plaintext;
            aes.encrypt(buffer.data(), buffer.data(), buffer.size(), mode);
            EXPECT_EQ(buffer, encrypted(keyed, plaintext, mode));
            keyed.load(aes);
            // In CBC and CFB each ciphertext block is still needed for the block after it, yet in
            // place it is overwritten with plaintext; the cipher has to keep it before writing.
            aes.decrypt(buffer.data(), buffer.data(), buffer.size(), mode);
            EXPECT_EQ(buffer, plaintext);
        }
    }
}

TEST(AesModes, ANullChainBlockMeansAllZero)
{
    const Bytes key = randomBytes(32, 31);
    const Bytes plaintext = randomBytes(32, 32);
    // The expected result uses an explicit chain of 16 zero bytes, so null must behave exactly
    // like it.
    const Keyed zeroChain{key, Bytes(16, 0), 16};
    Aes aes;
    aes.setKey(key.data(), nullptr, 32, 16);
    Bytes out(32);
    aes.encrypt(plaintext.data(), out.data(), out.size(), Aes::CBC);
    EXPECT_EQ(out, encrypted(zeroChain, plaintext, Aes::CBC));
}

} // namespace
} // namespace zelvano
