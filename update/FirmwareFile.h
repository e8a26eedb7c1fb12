#pragma once

#include "update/FirmwareLayout.h"
#include "update/MemoryImages.h"

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace zelvano {

// An open firmware file, read-only; closed when the object goes.
class FirmwareFile {
public:
    // Reads up to count bytes; returns how many came.
    [[nodiscard]] std::size_t read(std::uint8_t* into, std::size_t count);
    [[nodiscard]] bool seek(std::size_t offset);

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    explicit FirmwareFile(std::FILE* file) : m_file(file) {}
    friend std::optional<FirmwareFile> openFirmwareFile(const std::filesystem::path& path);

    std::unique_ptr<std::FILE, Closer> m_file;
};

// Opens a regular file for reading; the tool never writes to a firmware file, so a write-protected
// one is accepted. Anything else (missing, unreadable, a directory or device) is nullopt.
[[nodiscard]] std::optional<FirmwareFile> openFirmwareFile(const std::filesystem::path& path);

// Reads the tag and the unlock block from the start; true and the plaintext if its tag matches.
[[nodiscard]] bool readUnlockSection(FirmwareFile& file, UnlockBlock& plaintext);

// The value a typed password must give to equal the unlock block's bytes 0-7: the low bytes of its
// first 8 UTF-16 units, enciphered. Writes min(8, output.size()) bytes.
void computePasswordCheck(std::u16string_view password, std::span<std::uint8_t> output);
[[nodiscard]] PasswordCheck computePasswordCheck(std::u16string_view password);

struct ImageSectionsResult {
    // The section that stopped the reading, in file order; None when every one passed.
    enum class Section : std::uint8_t { None, Flash, Spare, Eeprom };

    bool valid = false;
    Section failed = Section::None;
    // Whether that section ended before its last byte (a cut file) rather than failing its test.
    bool cutShort = false;
    // What came from the file for the flash and EEPROM sections (the hex dumps use these).
    std::size_t flashBytesRead = 0;
    std::size_t eepromBytesRead = 0;
};

// Reads sections 2 to 4 behind the unlock section, deciphers the images and tests every tag. Stops
// at the first short or damaged section.
[[nodiscard]] ImageSectionsResult readImageSections(FirmwareFile& file, FlashImage& flash,
                                                    EepromImage& eeprom);

[[nodiscard]] bool isForThisProduct(const EepromImage& eeprom);

} // namespace zelvano
