// The file format checked with OpenSSL alone, so that a fault shared by the product's reader and
// writer (key, chain, tag text, section order) cannot hide behind a passing round trip.
#include "FirmwareSettings.h"
#include "update/FirmwareFile.h"
#include "update/FirmwareWriter.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstdio>
#include <memory>

namespace zelvano {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes firmwareKey()
{
    Bytes key(settings::firmwareKeyText.begin(), settings::firmwareKeyText.end());
    key.resize(32, 0x00);
    return key;
}

Bytes openSslCbc(const Bytes& in, bool enciphering)
{
    const Bytes key = firmwareKey();
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  EVP_CIPHER_CTX_free);
    Bytes out(in.size() + 16);
    int written = 0;
    int finalWritten = 0;
    EXPECT_EQ(EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(),
                                settings::firmwareIv.data(), enciphering ? 1 : 0),
              1);
    EVP_CIPHER_CTX_set_padding(context.get(), 0);
    EXPECT_EQ(EVP_CipherUpdate(context.get(), out.data(), &written, in.data(), static_cast<int>(in.size())),
              1);
    EXPECT_EQ(EVP_CipherFinal_ex(context.get(), out.data() + written, &finalWritten), 1);
    out.resize(static_cast<std::size_t>(written + finalWritten));
    return out;
}

Bytes expectedTag(const Bytes& plaintext)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(plaintext.data(), plaintext.size(), digest);
    Bytes text(48, 0x00);
    for (std::size_t i = 0; i < SHA_DIGEST_LENGTH; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", digest[i]);
        text[2 * i] = static_cast<std::uint8_t>(pair[0]);
        text[2 * i + 1] = static_cast<std::uint8_t>(pair[1]);
    }
    return openSslCbc(text, true);
}

Bytes slice(const Bytes& bytes, std::size_t offset, std::size_t length)
{
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                 bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

TEST(FirmwareFormat, SectionsAndTagsAreAes256CbcFromTheIvOverTheHexDigest)
{
    auto contents = std::make_unique<FirmwareContents>();
    for (std::size_t i = 0; i < contents->flash.bytes.size(); ++i) {
        contents->flash.bytes[i] = static_cast<std::uint8_t>(i * 7);
    }
    contents->eeprom.bytes[EepromImage::kProductTagAddress] = EepromImage::kProductTag;
    contents->spareBlock.fill(0x11);
    const std::array<std::uint8_t, 8> freeBytes = {9, 9, 9, 9, 9, 9, 9, 9};
    contents->unlockBlock = makeUnlockBlock(u"secret", freeBytes);
    const Bytes file = buildFirmwareFile(*contents);

    struct Section {
        const char* name;
        std::size_t offset;
        Bytes plaintext;
    };
    const Section sections[] = {
        {"unlock", 0, Bytes(contents->unlockBlock.begin(), contents->unlockBlock.end())},
        {"flash", 64, Bytes(contents->flash.bytes.begin(), contents->flash.bytes.end())},
        {"spare", 16496, Bytes(contents->spareBlock.begin(), contents->spareBlock.end())},
        {"EEPROM", 16560, Bytes(contents->eeprom.bytes.begin(), contents->eeprom.bytes.end())},
    };
    for (const auto& section : sections) {
        SCOPED_TRACE(section.name);
        EXPECT_EQ(slice(file, section.offset, 48), expectedTag(section.plaintext));
        EXPECT_EQ(openSslCbc(slice(file, section.offset + 48, section.plaintext.size()), false),
                  section.plaintext);
    }
}

// An empty password is the all-zero block; others put their low bytes first.
TEST(FirmwareFormat, PasswordCheckFoldsTheEncipheredBlockOfLowBytes)
{
    for (const std::u16string password : {u"", u"vexlo", u"\u0176exlo12345"}) {
        Bytes block(16, 0x00);
        for (std::size_t i = 0; i < std::min<std::size_t>(password.size(), 8); ++i) {
            block[i] = static_cast<std::uint8_t>(password[i]);
        }
        const Bytes y = openSslCbc(block, true);
        PasswordCheck expected{};
        for (std::size_t i = 0; i < expected.size(); ++i) {
            expected[i] = static_cast<std::uint8_t>(y[i] + y[i + 8]);
        }
        EXPECT_EQ(computePasswordCheck(password), expected) << password.size() << " units";
    }
}

} // namespace
} // namespace zelvano
