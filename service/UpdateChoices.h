#pragma once

#include <optional>
#include <string>

namespace zelvano {

// What the technician chooses for a firmware update.
class UpdateChoices {
public:
    virtual ~UpdateChoices() = default;
    // The open-file dialog for firmware files, starting in startFolder (UTF-8); no value on cancel.
    virtual std::optional<std::string> chooseFirmwareFile(const std::string& startFolder) = 0;
    // The password dialog; the typed text as UTF-16 code units, no value on cancel.
    virtual std::optional<std::u16string> askPassword() = 0;
};

} // namespace zelvano
