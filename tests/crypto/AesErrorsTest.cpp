/*
 * Drives the cipher object into each of its argument and state errors and checks that the error
 * leaves no trace. A table pairs a preparation with a failing call and the expected message; the
 * first test runs each row on a new object and then looks at the output buffer and, for keyed
 * objects, at later output. The second test puts failures between two good calls, where a moved
 * chain would show.
 */
#include "crypto/Aes.h"

#include "TestBytes.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace zelvano {
namespace {

using test::Bytes;

// Fixed seeds make the data the same in each run, and different seeds keep key, chain and data
// apart.
const Bytes kKey = test::randomBytes(32, 1);
const Bytes kChain = test::randomBytes(32, 2);
const Bytes kData = test::randomBytes(64, 3);

// Besides preparing the object, this function's address marks the rows whose object can still
// encrypt after the failure.
void keyed(Aes& aes)
{
    aes.setKey(kKey.data(), kChain.data(), 32, 16);
}

void unkeyed(Aes&) {}

// The preparation is a plain function pointer because the test compares it with keyed, which a
// std::function would not allow.
struct FailureCase {
    const char* name;
    void (*prepare)(Aes&);
    std::function<void(Aes&, std::uint8_t* out)> call;
    const char* text;
};

// Where several checks would fail, the first in order names the failure.
const FailureCase kFailures[] = {
    {"null key, sizes wrong too", keyed, [](Aes& a, auto*) { a.setKey(nullptr, kChain.data(), 20, 20); },
     "Empty key"},
    {"null key, sizes right", unkeyed, [](Aes& a, auto*) { a.setKey(nullptr, kChain.data(), 32, 16); },
     "Empty key"},
    {"key 20, block wrong too", keyed, [](Aes& a, auto*) { a.setKey(kKey.data(), kChain.data(), 20, 17); },
     "Incorrect key length"},
    {"key 0", keyed, [](Aes& a, auto*) { a.setKey(kKey.data(), kChain.data(), 0, 16); },
     "Incorrect key length"},
    {"block 8", keyed, [](Aes& a, auto*) { a.setKey(kKey.data(), kChain.data(), 16, 8); },
     "Incorrect block length"},
    {"encrypt unkeyed, length 0", unkeyed,
     [](Aes& a, auto* out) { a.encrypt(kData.data(), out, 0, Aes::CBC); }, "Object not Initialized"},
    {"decrypt unkeyed, length 17", unkeyed,
     [](Aes& a, auto* out) { a.decrypt(kData.data(), out, 17, Aes::CBC); }, "Object not Initialized"},
    {"encryptBlock unkeyed", unkeyed, [](Aes& a, auto* out) { a.encryptBlock(kData.data(), out); },
     "Object not Initialized"},
    {"decryptBlock unkeyed", unkeyed, [](Aes& a, auto* out) { a.decryptBlock(kData.data(), out); },
     "Object not Initialized"},
    {"encrypt length 0", keyed, [](Aes& a, auto* out) { a.encrypt(kData.data(), out, 0, Aes::CBC); },
     "Data not multiple of Block Size"},
    {"encrypt length 17", keyed, [](Aes& a, auto* out) { a.encrypt(kData.data(), out, 17, Aes::CFB); },
     "Data not multiple of Block Size"},
    {"decrypt length 0", keyed, [](Aes& a, auto* out) { a.decrypt(kData.data(), out, 0, Aes::ECB); },
     "Data not multiple of Block Size"},
    {"decrypt length 17", keyed, [](Aes& a, auto* out) { a.decrypt(kData.data(), out, 17, Aes::CBC); },
     "Data not multiple of Block Size"},
};

// A call that does not throw yields a text no row expects, so it shows up as an ordinary mismatch.
std::string failureText(const FailureCase& failure, Aes& aes, std::uint8_t* out)
{
    try {
        failure.call(aes, out);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

TEST(AesErrors, EachFailureThrowsItsTextAndChangesNothing)
{
    // A known fill in the whole output buffer reveals a partial write made before the error was
    // thrown.
    const Bytes sentinel(64, 0xA5);
    for (const auto& failure : kFailures) {
        SCOPED_TRACE(failure.name);
        Aes aes;
        failure.prepare(aes);
        Bytes out = sentinel;
        EXPECT_EQ(failureText(failure, aes, out.data()), failure.text);
        EXPECT_EQ(out, sentinel) << "out was written";
        // Unkeyed rows stop here: with no key set, a further encrypt would itself throw.
        if (failure.prepare == keyed) {
            // Key and chain as before: the same output as an object that never saw the failure.
            Aes fresh;
            keyed(fresh);
            Bytes expected(32);
            fresh.encrypt(kData.data(), expected.data(), 32, Aes::CBC);
            // CBC output depends on both key and chain, so a failed setKey that had replaced
            // either would change these 32 bytes.
            aes.encrypt(kData.data(), out.data(), 32, Aes::CBC);
            EXPECT_EQ(Bytes(out.begin(), out.begin() + 32), expected);
        }
    }
}

TEST(AesErrors, AFailedCallKeepsTheChainWhereItStood)
{
    Aes aes;
    keyed(aes);
    Bytes out(64);
    aes.encrypt(kData.data(), out.data(), 16, Aes::CBC);
    EXPECT_THROW(aes.encrypt(kData.data() + 16, out.data() + 16, 17, Aes::CBC), std::invalid_argument);
    // Key and chain are valid here and only the block length 20 is wrong. A setKey that loaded the
    // chain before checking the sizes would rewind it, and the next block would come out
    // different.
    EXPECT_THROW(aes.setKey(kKey.data(), kChain.data(), 32, 20), std::invalid_argument);
    aes.encrypt(kData.data() + 16, out.data() + 16, 16, Aes::CBC);

    Aes whole;
    keyed(whole);
    // The expected bytes come from one unbroken 32-byte call; the two 16-byte calls around the
    // failures must join up to the same result.
    Bytes expected(32);
    whole.encrypt(kData.data(), expected.data(), 32, Aes::CBC);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 32), expected);
}

} // namespace
} // namespace zelvano
