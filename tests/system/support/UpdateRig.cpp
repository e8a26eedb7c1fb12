#include "UpdateRig.h"

#include <array>

namespace zelvano::test {
namespace {

constexpr std::uint8_t kEepromPattern = 0xA5;
constexpr std::uint16_t kFlashSeed = 0x1357;

} // namespace

FirmwareContents testFirmwareContents()
{
    FirmwareContents contents;
    for (std::size_t word = 0; word < FlashImage::kSize / 2; ++word) {
        // Code-like words, the top two bits set in some high bytes as files may hold them.
        const auto value = static_cast<std::uint16_t>(word * 0x0F1D + kFlashSeed);
        contents.flash.bytes[2 * word] = static_cast<std::uint8_t>(value & 0xFF);
        contents.flash.bytes[2 * word + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    for (std::size_t address = 0; address < EepromImage::kSize; ++address) {
        contents.eeprom.bytes[address] = static_cast<std::uint8_t>(address ^ kEepromPattern);
    }
    contents.eeprom.bytes[EepromImage::kProductTagAddress] = EepromImage::kProductTag;
    constexpr std::array<std::uint8_t, 8> kFreeBytes{};
    contents.unlockBlock = makeUnlockBlock(kTestPassword, kFreeBytes);
    return contents;
}

std::vector<std::uint8_t> testFirmwareFile()
{
    return buildFirmwareFile(testFirmwareContents());
}

UpdateRig::UpdateRig(const std::string& devicePath, std::filesystem::path dumpFolder)
    : ports(devices, port, host, exchange.connection(), {devicePath}),
      bootloader(port, clock, [this](int percent) { host.setProgress(percent); }),
      folders{dumpFolder / "firmware", dumpFolder, dumpFolder / "state"}
{
    (void)ports.enumeratePorts();
}

Outcome UpdateRig::run(const std::filesystem::path& file, std::u16string password, bool startAnswer)
{
    host.firmwareFiles.push_back(file.string());
    host.passwords.push_back(std::move(password));
    host.okCancelAnswers.push_back(startAnswer);
    FirmwareUpdate update(line, front, bootloader, startWords, folders);
    const std::int64_t start = clock.milliseconds();
    Outcome outcome = update.run();
    m_endMs = clock.milliseconds();
    m_elapsedMs = m_endMs - start;
    return outcome;
}

std::vector<int> syncBytesPerFrame(const std::vector<std::uint8_t>& written)
{
    constexpr std::uint8_t kStx = 0x0F;
    constexpr std::uint8_t kEtx = 0x04;
    constexpr std::uint8_t kDle = 0x05;
    std::vector<int> perFrame;
    int loneStx = 0;
    bool inFrame = false;
    bool escaped = false;
    for (const std::uint8_t byte : written) {
        if (!inFrame && byte == kStx) {
            ++loneStx;
            continue;
        }
        if (!inFrame && loneStx > 0) {
            // The last STX of the run started this frame; the ones before it were synchronisation.
            perFrame.push_back(loneStx - 1);
            loneStx = 0;
            inFrame = true;
        }
        if (!inFrame) {
            continue;
        }
        if (escaped) {
            escaped = false;
        } else if (byte == kDle) {
            escaped = true;
        } else if (byte == kEtx) {
            inFrame = false;
        }
    }
    return perFrame;
}

} // namespace zelvano::test
