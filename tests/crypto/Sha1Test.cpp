#include "crypto/Sha1.h"

#include "TestBytes.h"

#include <gtest/gtest.h>

// OpenSSL serves as an oracle where the build links it (ZELVANO_OPENSSL_ORACLE); the cross build
// for Windows and a build without Qt have none.
#ifdef ZELVANO_OPENSSL_ORACLE
#include <openssl/sha.h>
#endif

#include <cstdio>
#include <random>
#include <string>

namespace zelvano {
namespace {

using test::Bytes;

std::string hexOf(const Sha1::Digest& words)
{
    char text[41];
    std::snprintf(text, sizeof text, "%08X%08X%08X%08X%08X", words[0], words[1], words[2], words[3],
                  words[4]);
    return text;
}

// How a message reaches input: whole, byte by byte, or in random pieces (with empty ones among them).
enum class Feeding { Whole, ByteByByte, RandomPieces };

void feed(Sha1& sha, const Bytes& message, Feeding feeding, std::uint32_t seed = 5)
{
    if (feeding == Feeding::Whole) {
        sha.input(message.data(), message.size());
        return;
    }
    std::mt19937 generator(seed);
    std::uniform_int_distribution<std::size_t> pieceSize(0, 150);
    for (std::size_t offset = 0; offset < message.size();) {
        const std::size_t piece =
            feeding == Feeding::ByteByByte ? 1 : std::min(pieceSize(generator), message.size() - offset);
        sha.input(message.data() + offset, piece);
        offset += piece;
    }
}

std::string digestOf(const Bytes& message, Feeding feeding)
{
    Sha1 sha;
    feed(sha, message, feeding);
    Sha1::Digest words{};
    EXPECT_TRUE(sha.result(words));
    return hexOf(words);
}

#ifdef ZELVANO_OPENSSL_ORACLE
std::string openSslDigest(const Bytes& message)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(message.data(), message.size(), digest);
    std::string text;
    for (const unsigned char byte : digest) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", byte);
        text += pair;
    }
    return text;
}
#endif

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

const Feeding kFeedings[] = {Feeding::Whole, Feeding::ByteByByte, Feeding::RandomPieces};

struct KnownDigest {
    const char* name;
    Bytes message;
    const char* digest;
};

TEST(Sha1Digest, StandardExamplesInEveryFeeding)
{
    const KnownDigest examples[] = {
        {"empty", {}, "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"abc", bytesOf("abc"), "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"two blocks", bytesOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
         "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {"a million a", Bytes(1'000'000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
    };
    for (const auto& example : examples) {
        for (const Feeding feeding : kFeedings) {
            SCOPED_TRACE(testing::Message() << example.name << " feeding " << static_cast<int>(feeding));
            EXPECT_EQ(digestOf(example.message, feeding), example.digest);
        }
    }
}

#ifdef ZELVANO_OPENSSL_ORACLE
// 55 bytes leave room for the padding in their block; 56 and 64 need a second one.
TEST(Sha1Digest, MatchesOpenSslAroundThePaddingBoundaryAndOnRandomLengths)
{
    std::vector<std::size_t> lengths = {55, 56, 63, 64, 65, 119, 120, 128, 16384};
    std::mt19937 generator(9);
    std::uniform_int_distribution<std::size_t> length(0, 300);
    for (int i = 0; i < 40; ++i) {
        lengths.push_back(length(generator));
    }
    for (const std::size_t n : lengths) {
        const Bytes message = test::randomBytes(n, static_cast<std::uint32_t>(n) + 77);
        for (const Feeding feeding : kFeedings) {
            SCOPED_TRACE(testing::Message() << n << " bytes, feeding " << static_cast<int>(feeding));
            EXPECT_EQ(digestOf(message, feeding), openSslDigest(message));
        }
    }
}
#endif

TEST(Sha1Digest, FinalStateRepeatsItsWordsAndIgnoresEmptyInput)
{
    Sha1 sha;
    const Bytes message = bytesOf("abc");
    sha.input(message.data(), message.size());
    Sha1::Digest first{};
    ASSERT_TRUE(sha.result(first));
    sha.input(message.data(), 0);
    Sha1::Digest second{};
    ASSERT_TRUE(sha.result(second));
    EXPECT_EQ(first, second);
    EXPECT_EQ(hexOf(second), "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

TEST(Sha1Digest, FeedingAfterTheResultCorruptsUntilReset)
{
    Sha1 sha;
    const Bytes message = bytesOf("abc");
    Sha1::Digest words{};
    ASSERT_TRUE(sha.result(words));
    sha.input(message.data(), 1);
    const Sha1::Digest untouched = {1, 2, 3, 4, 5};
    words = untouched;
    EXPECT_FALSE(sha.result(words));
    EXPECT_EQ(words, untouched);
    sha.input(message.data(), message.size());
    EXPECT_FALSE(sha.result(words)) << "a corrupted object takes no more input";

    sha.reset();
    sha.input(message.data(), message.size());
    ASSERT_TRUE(sha.result(words));
    EXPECT_EQ(hexOf(words), "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

// Starts the bit count just below 2^64 bits, which no test could reach by feeding.
class Sha1NearCountLimit : public Sha1 {
public:
    explicit Sha1NearCountLimit(std::uint64_t bytesLeft) : Sha1((std::uint64_t{1} << 61) - bytesLeft) {}
};

TEST(Sha1Digest, TheBitCountCorruptsExactlyWhenItPasses64Bits)
{
    struct Case {
        std::uint64_t bytesLeft;
        std::size_t fed;
        bool corrupted;
    };
    const Case cases[] = {{10, 9, false}, {10, 10, true}, {10, 11, true}, {1, 1, true}, {200, 199, false}};
    const Bytes message = test::randomBytes(300, 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytesLeft << " left, " << c.fed << " fed");
        Sha1NearCountLimit sha(c.bytesLeft);
        feed(sha, Bytes(message.begin(), message.begin() + static_cast<std::ptrdiff_t>(c.fed)),
             Feeding::RandomPieces);
        Sha1::Digest words{};
        EXPECT_EQ(sha.result(words), !c.corrupted);
    }
}

TEST(Sha1Digest, ResetStartsTheCountAgain)
{
    Sha1NearCountLimit sha(1);
    const Bytes message = bytesOf("abc");
    sha.input(message.data(), message.size());
    sha.reset();
    sha.input(message.data(), message.size());
    Sha1::Digest words{};
    ASSERT_TRUE(sha.result(words));
    EXPECT_EQ(hexOf(words), "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

} // namespace
} // namespace zelvano
