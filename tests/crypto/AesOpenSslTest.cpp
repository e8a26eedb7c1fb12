/*
 * Compares the cipher's AES-256-CBC output with OpenSSL's for the same key, chain block and data,
 * from one block up to 1024. One helper wraps the OpenSSL calls for both directions, and the test
 * loads the key again before each direction.
 */
#include "crypto/Aes.h"

#include "TestBytes.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <memory>

namespace zelvano {
namespace {

using test::Bytes;

Bytes openSslCbc(const Bytes& key, const Bytes& iv, const Bytes& in, bool enciphering)
{
    // The deleter frees the context however the function is left.
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  EVP_CIPHER_CTX_free);
    // One spare block leaves room for what OpenSSL may write; the resize below trims to the bytes
    // reported. With padding off, the input must be whole blocks.
    Bytes out(in.size() + 16);
    int written = 0;
    int finalWritten = 0;
    const bool ok =
        EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(),
                          enciphering ? 1 : 0) == 1 &&
        EVP_CIPHER_CTX_set_padding(context.get(), 0) == 1 &&
        EVP_CipherUpdate(context.get(), out.data(), &written, in.data(), static_cast<int>(in.size())) == 1 &&
        EVP_CipherFinal_ex(context.get(), out.data() + written, &finalWritten) == 1;
    EXPECT_TRUE(ok);
    out.resize(static_cast<std::size_t>(written + finalWritten));
    return out;
}

// The firmware file's use: AES-256-CBC from a fixed chain block, one call per buffer.
TEST(AesOpenSsl, Aes256CbcMatchesInBothDirections)
{
    const Bytes key = test::randomBytes(32, 100);
    const Bytes iv = test::randomBytes(16, 101);
    for (const std::size_t length : {16U, 48U, 256U, 16384U}) {
        SCOPED_TRACE(length);
        const Bytes data = test::randomBytes(length, static_cast<std::uint32_t>(length));
        Aes aes;
        Bytes ours(length);
        aes.setKey(key.data(), iv.data(), 32, 16);
        aes.encrypt(data.data(), ours.data(), length, Aes::CBC);
        EXPECT_EQ(ours, openSslCbc(key, iv, data, true));

        // Encrypting moved the chain, so it is set again. The random data serves directly as
        // ciphertext, since without padding any whole blocks can be deciphered.
        aes.setKey(key.data(), iv.data(), 32, 16);
        aes.decrypt(data.data(), ours.data(), length, Aes::CBC);
        EXPECT_EQ(ours, openSslCbc(key, iv, data, false));
    }
}

} // namespace
} // namespace zelvano
