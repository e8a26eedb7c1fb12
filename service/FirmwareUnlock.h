#pragma once

#include "service/Outcome.h"
#include "update/FirmwareFile.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace zelvano {

class FailureBoxes;
class UpdateChoices;
struct FirmwareImages;

// Opens the firmware file, checks the password the technician gives against its unlock section
// and reads its sections into images. Nothing when the file is unlocked and read, otherwise how
// the update ends (its box shown, where it has one). stopping tells a password dialog that ended
// because the program is being stopped from one the technician cancelled.
// What in a file whose sections do not read is wrong, for the line under "ungültige Firmwaredatei".
[[nodiscard]] std::string invalidFileText(const ImageSectionsResult& sections);

[[nodiscard]] std::optional<Outcome> unlockFirmware(const std::filesystem::path& file, UpdateChoices& choices,
                                                    FailureBoxes& boxes, FirmwareImages& images,
                                                    const std::function<bool()>& stopping);

} // namespace zelvano
