#include "update/FirmwareWriter.h"

#include "update/FirmwareFile.h"
#include "update/FirmwareSection.h"

#include <algorithm>

namespace zelvano {
namespace {

void appendSection(std::vector<std::uint8_t>& file, std::span<const std::uint8_t> plaintext)
{
    const SectionTag tag = sectionTag(plaintext);
    file.insert(file.end(), tag.begin(), tag.end());
    const std::size_t start = file.size();
    file.resize(start + plaintext.size());
    encipherSection(plaintext, file.data() + start);
}

} // namespace

UnlockBlock makeUnlockBlock(std::u16string_view password, std::span<const std::uint8_t, 8> freeBytes)
{
    UnlockBlock block{};
    computePasswordCheck(password, std::span(block).first<kPasswordCheckSize>());
    std::copy(freeBytes.begin(), freeBytes.end(), block.begin() + kPasswordCheckSize);
    return block;
}

std::vector<std::uint8_t> buildFirmwareFile(const FirmwareContents& contents)
{
    std::vector<std::uint8_t> file;
    file.reserve(kFirmwareFileSize);
    appendSection(file, contents.unlockBlock);
    appendSection(file, contents.flash.bytes);
    appendSection(file, contents.spareBlock);
    appendSection(file, contents.eeprom.bytes);
    return file;
}

} // namespace zelvano
