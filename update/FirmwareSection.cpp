#include "update/FirmwareSection.h"

#include "FirmwareSettings.h"
#include "crypto/Aes.h"
#include "crypto/SecureWipe.h"
#include "crypto/Sha1.h"

#include <algorithm>
#include <cstdio>

namespace zelvano {
namespace {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kBlockSize = 16;
constexpr std::size_t kDigestTextSize = 40;

// The 32-byte key exists only while one cipher call is being set up: the build's 13 key characters
// and 19 zero bytes.
class FirmwareKey {
public:
    FirmwareKey()
    {
        std::copy(settings::firmwareKeyText.begin(), settings::firmwareKeyText.end(), m_bytes.begin());
    }
    FirmwareKey(const FirmwareKey&) = delete;
    FirmwareKey& operator=(const FirmwareKey&) = delete;
    ~FirmwareKey() { secureWipe(m_bytes.data(), m_bytes.size()); }

    [[nodiscard]] const std::uint8_t* data() const { return m_bytes.data(); }

private:
    static_assert(settings::firmwareKeyText.size() == 13);
    std::array<std::uint8_t, kKeySize> m_bytes{};
};

void keyCipher(Aes& aes)
{
    const FirmwareKey key;
    aes.setKey(key.data(), settings::firmwareIv.data(), kKeySize, kBlockSize);
}

} // namespace

void encipherSection(std::span<const std::uint8_t> plaintext, std::uint8_t* ciphertext)
{
    Aes aes;
    keyCipher(aes);
    aes.encrypt(plaintext.data(), ciphertext, plaintext.size(), Aes::CBC);
}

void decipherSection(std::span<const std::uint8_t> ciphertext, std::uint8_t* plaintext)
{
    Aes aes;
    keyCipher(aes);
    aes.decrypt(ciphertext.data(), plaintext, ciphertext.size(), Aes::CBC);
}

SectionTag sectionTag(std::span<const std::uint8_t> plaintext)
{
    Sha1 sha;
    sha.input(plaintext.data(), plaintext.size());
    Sha1::Digest words{};
    // A fresh object fed once is never corrupted.
    static_cast<void>(sha.result(words));
    SectionTag text{};
    char digits[kDigestTextSize + 1];
    std::snprintf(digits, sizeof digits, "%08X%08X%08X%08X%08X", static_cast<unsigned>(words[0]),
                  static_cast<unsigned>(words[1]), static_cast<unsigned>(words[2]),
                  static_cast<unsigned>(words[3]), static_cast<unsigned>(words[4]));
    std::copy_n(digits, kDigestTextSize, text.begin());
    SectionTag tag{};
    encipherSection(text, tag.data());
    return tag;
}

bool passesSectionTest(std::span<const std::uint8_t> plaintext, const SectionTag& tag)
{
    return sectionTag(plaintext) == tag;
}

} // namespace zelvano
