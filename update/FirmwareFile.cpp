#include "update/FirmwareFile.h"

#include "crypto/SecureWipe.h"
#include "update/FirmwareSection.h"

#include <algorithm>
#include <vector>

#if defined(_WIN32)
#include <system_error>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zelvano {
namespace {

constexpr std::uint8_t kUnreadFill = 0xFF;

struct SectionRead {
    std::size_t bytesRead = 0;
    bool passed = false;
};

// One section: its tag, then its enciphered bytes into a buffer prefilled with 0xFF. A short section
// is neither deciphered nor tested.
SectionRead readSection(FirmwareFile& file, std::span<std::uint8_t> plaintext)
{
    SectionTag tag{};
    static_cast<void>(file.read(tag.data(), tag.size()));
    std::vector<std::uint8_t> ciphertext(plaintext.size(), kUnreadFill);
    SectionRead section;
    section.bytesRead = file.read(ciphertext.data(), ciphertext.size());
    if (section.bytesRead < plaintext.size()) {
        return section;
    }
    decipherSection(ciphertext, plaintext.data());
    section.passed = passesSectionTest(plaintext, tag);
    return section;
}

} // namespace

std::size_t FirmwareFile::read(std::uint8_t* into, std::size_t count)
{
    return std::fread(into, 1, count, m_file.get());
}

bool FirmwareFile::seek(std::size_t offset)
{
    return std::fseek(m_file.get(), static_cast<long>(offset), SEEK_SET) == 0;
}

#if defined(_WIN32)
// Windows has no FIFO or device in the file system that an open could hang on; the type is asked
// first so that a folder or a device name is refused like a missing file.
std::optional<FirmwareFile> openFirmwareFile(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::FILE* file = ::_wfopen(path.c_str(), L"rb");
    if (file == nullptr) {
        return std::nullopt;
    }
    return FirmwareFile(file);
}
#else
// Opened without blocking, so a FIFO chosen by mistake cannot hang the tool before it is refused.
std::optional<FirmwareFile> openFirmwareFile(const std::filesystem::path& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    struct stat status {};
    const bool regular = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    const int flags = ::fcntl(descriptor, F_GETFL);
    std::FILE* file = regular && flags >= 0 && ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0
                          ? ::fdopen(descriptor, "rb")
                          : nullptr;
    if (file == nullptr) {
        ::close(descriptor);
        return std::nullopt;
    }
    return FirmwareFile(file);
}
#endif

bool readUnlockSection(FirmwareFile& file, UnlockBlock& plaintext)
{
    UnlockBlock deciphered{};
    const bool accepted = file.seek(0) && readSection(file, deciphered).passed;
    if (accepted) {
        plaintext = deciphered;
    }
    secureWipe(deciphered.data(), deciphered.size());
    return accepted;
}

void computePasswordCheck(std::u16string_view password, std::span<std::uint8_t> output)
{
    std::array<std::uint8_t, 16> block{};
    const std::size_t units = std::min(password.size(), kPasswordCheckSize);
    for (std::size_t i = 0; i < units; ++i) {
        block[i] = static_cast<std::uint8_t>(password[i] & 0xFF);
    }
    std::array<std::uint8_t, 16> enciphered{};
    encipherSection(block, enciphered.data());
    const std::size_t count = std::min(output.size(), kPasswordCheckSize);
    for (std::size_t i = 0; i < count; ++i) {
        output[i] = static_cast<std::uint8_t>(enciphered[i] + enciphered[i + kPasswordCheckSize]);
    }
    secureWipe(block.data(), block.size());
    secureWipe(enciphered.data(), enciphered.size());
}

PasswordCheck computePasswordCheck(std::u16string_view password)
{
    PasswordCheck check{};
    computePasswordCheck(password, check);
    return check;
}

ImageSectionsResult readImageSections(FirmwareFile& file, FlashImage& flash, EepromImage& eeprom)
{
    using Section = ImageSectionsResult::Section;
    ImageSectionsResult result;
    const auto failedAt = [&result](Section section, bool cutShort) {
        result.failed = section;
        result.cutShort = cutShort;
        return result;
    };
    if (!file.seek(kUnlockSectionEnd)) {
        return failedAt(Section::Flash, true);
    }
    const SectionRead flashSection = readSection(file, flash.bytes);
    result.flashBytesRead = flashSection.bytesRead;
    if (!flashSection.passed) {
        return failedAt(Section::Flash, flashSection.bytesRead < flash.bytes.size());
    }
    SpareBlock spare{};
    const SectionRead spareSection = readSection(file, spare);
    secureWipe(spare.data(), spare.size());
    if (!spareSection.passed) {
        return failedAt(Section::Spare, spareSection.bytesRead < spare.size());
    }
    const SectionRead eepromSection = readSection(file, eeprom.bytes);
    result.eepromBytesRead = eepromSection.bytesRead;
    result.valid = eepromSection.passed;
    if (!result.valid) {
        return failedAt(Section::Eeprom, eepromSection.bytesRead < eeprom.bytes.size());
    }
    return result;
}

bool isForThisProduct(const EepromImage& eeprom)
{
    return eeprom.bytes[EepromImage::kProductTagAddress] == EepromImage::kProductTag;
}

} // namespace zelvano
