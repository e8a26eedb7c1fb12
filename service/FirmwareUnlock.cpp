#include "service/FirmwareUnlock.h"

#include "service/FailureBoxes.h"
#include "service/UpdateChoices.h"
#include "update/FirmwareFile.h"
#include "update/FirmwareImages.h"

#include <algorithm>
#include <string>

namespace zelvano {
namespace {

void wipe(std::u16string& secret)
{
    std::fill(secret.begin(), secret.end(), u'\0');
    secret.clear();
}

} // namespace

std::string invalidFileText(const ImageSectionsResult& sections)
{
    using Section = ImageSectionsResult::Section;
    const char* section = sections.failed == Section::Flash   ? "Der Flash-Abschnitt"
                          : sections.failed == Section::Spare ? "Der Abschnitt zwischen Flash und EEPROM"
                                                              : "Der EEPROM-Abschnitt";
    if (sections.cutShort) {
        return std::string(section) + " endet vor seinem letzten Byte: Die Datei ist abgeschnitten.";
    }
    return std::string(section) + " ist beschädigt: Seine Prüfmarke stimmt nicht.";
}

std::optional<Outcome> unlockFirmware(const std::filesystem::path& path, UpdateChoices& choices,
                                      FailureBoxes& boxes, FirmwareImages& images,
                                      const std::function<bool()>& stopping)
{
    std::optional<FirmwareFile> file = openFirmwareFile(path);
    if (!file) {
        boxes.showFailure({FailureKind::FileNotFound});
        return FailureKind::FileNotFound;
    }
    UnlockBlock unlock{};
    if (!readUnlockSection(*file, unlock)) {
        return FailureKind::FileRefused;
    }
    std::optional<std::u16string> password = choices.askPassword();
    if (!password) {
        return stopping() ? Outcome::interrupted() : Outcome::cancelled();
    }
    const PasswordCheck check = computePasswordCheck(*password);
    wipe(*password);
    if (!std::equal(check.begin(), check.end(), unlock.begin())) {
        boxes.showFailure({FailureKind::WrongPassword});
        return FailureKind::WrongPassword;
    }
    const ImageSectionsResult sections = readImageSections(*file, images.flash, images.eeprom);
    if (!sections.valid) {
        const Failure invalid{FailureKind::InvalidFile, invalidFileText(sections)};
        boxes.showFailure(invalid);
        return invalid;
    }
    images.flashBytes = sections.flashBytesRead;
    images.eepromBytes = sections.eepromBytesRead;
    return std::nullopt;
}

} // namespace zelvano
