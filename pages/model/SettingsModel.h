#pragma once

#include "pages/model/SettingsView.h"
#include "pages/model/SignalBits.h"

#include <array>
#include <cstdint>
#include <string>

namespace zelvano {

// The settings page's values in the page's own units, as its controls show them.
struct SettingsMembers {
    std::string softwareVersion;
    int speedIndex = -1; // the selected list entry, -1 for none
    std::uint32_t ventilationMinutes = 0;
    std::uint32_t tiltMillimetres = 0;
    std::array<bool, kSignalBitCount> signalChecks{}; // by bit
    bool enabled = false;
};

// What a field's focus loss asks for: the corrected value to show, and a beep.
struct FieldCorrection {
    bool corrected = false;
    std::int32_t value = 0;
};

// The settings page without its window: the members, the conversions between the drive's encoding
// and the page's units, and the input rules of the two number fields. The page runs the same rules
// on its controls; a client without widgets uses the model as its SettingsView directly.
class SettingsModel final : public SettingsView {
public:
    static constexpr std::uint32_t kMaxVentilationMinutes = 60;
    static constexpr std::uint32_t kMinVentilationMinutes = 1;
    static constexpr std::uint32_t kMinTiltMillimetres = 50;
    static constexpr std::uint32_t kMaxTiltMillimetres = 120;
    static constexpr std::uint8_t kMaxTiltValue = 87;
    static constexpr std::uint32_t kTenthsPerMinute = 600;
    static constexpr std::uint8_t kNoSpeed = 0xFF;

    [[nodiscard]] static std::int32_t minutesForDuration(std::uint16_t tenthsOfSecond);
    // The field value for a drive tilt value: limited to 87, then whole millimetres rounded half up.
    [[nodiscard]] static std::int32_t millimetresForTiltValue(std::uint8_t tiltValue);
    // The list entry for a drive speed value, -1 when the value has no entry.
    [[nodiscard]] static int speedIndexFor(std::uint8_t value);

    void setSoftwareVersion(const std::string& text) override;
    void enableSettings(bool on) override;
    void setSpeed(std::uint8_t value) override;
    void setVentilationDuration(std::uint16_t tenthsOfSecond) override;
    void setSignalFlags(std::uint8_t flags) override;
    void setTiltWidth(std::uint8_t tiltValue) override;
    [[nodiscard]] std::uint8_t getSpeed() override;
    [[nodiscard]] std::uint16_t getVentilationDuration() override;
    [[nodiscard]] std::uint8_t getTiltWidth() override;
    [[nodiscard]] std::uint8_t getSignalFlags() override;

    // Every edit of the duration field: the member follows the field, at most 60 minutes.
    void ventilationFieldChanged(std::int32_t fieldValue);
    // Every edit of the tilt field: the member follows the field, within 50..120 mm.
    void tiltFieldChanged(std::int32_t fieldValue);
    // Leaving the duration field: above 60 becomes 60, else 0 becomes 1.
    [[nodiscard]] FieldCorrection ventilationFieldLeft(std::int32_t fieldValue);
    // Leaving the tilt field: above 120 becomes 120, then below 50 becomes 50.
    [[nodiscard]] FieldCorrection tiltFieldLeft(std::int32_t fieldValue);

    [[nodiscard]] const SettingsMembers& members() const { return m_members; }
    [[nodiscard]] SettingsMembers& members() { return m_members; }

private:
    SettingsMembers m_members;
};

} // namespace zelvano
