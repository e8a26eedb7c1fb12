/*
 * Holds the settings in page units and converts to and from the drive's encoding at the setters
 * and getters. Duration and tilt values from the drive pass through the same limiting methods as
 * edits of the fields, so both sources obey one set of limits. Leaving a field applies a separate
 * check, which also reports whether the field's text must be replaced.
 */
#include "SettingsModel.h"

#include "pages/model/TiltWidth.h"

namespace zelvano {
namespace {

constexpr int kSpeedEntryCount = 2; // "schnell", "langsam"

// The limits compare as unsigned 32-bit numbers, so a negative field value counts as very large.
std::uint32_t asMember(std::int32_t fieldValue)
{
    return static_cast<std::uint32_t>(fieldValue);
}

} // namespace

std::int32_t SettingsModel::minutesForDuration(std::uint16_t tenthsOfSecond)
{
    // Whole minutes only, with the rest dropped: 650 tenths gives 1 minute, which reads back as
    // 600. The largest input, 65535, gives 109 and is cut to 60 by the setter.
    return tenthsOfSecond / static_cast<std::int32_t>(kTenthsPerMinute);
}

std::int32_t SettingsModel::millimetresForTiltValue(std::uint8_t tiltValue)
{
    // Limiting comes before the conversion, so a value of 200 gives the same millimetres as 87.
    const std::uint8_t limited = tiltValue > kMaxTiltValue ? kMaxTiltValue : tiltValue;
    return static_cast<std::int32_t>(roundHalfUp(tiltValueToMillimetres(limited), 0));
}

int SettingsModel::speedIndexFor(std::uint8_t value)
{
    // Drive values double as list indexes: 0 and 1 pass through, 2 and above select nothing.
    return value < kSpeedEntryCount ? value : -1;
}

void SettingsModel::setSoftwareVersion(const std::string& text)
{
    m_members.softwareVersion = text;
}

void SettingsModel::enableSettings(bool on)
{
    m_members.enabled = on;
}

void SettingsModel::setSpeed(std::uint8_t value)
{
    m_members.speedIndex = speedIndexFor(value);
}

void SettingsModel::setVentilationDuration(std::uint16_t tenthsOfSecond)
{
    // Sharing the edit rule means a duration under 600 tenths is kept as 0 minutes, not raised to
    // 1.
    ventilationFieldChanged(minutesForDuration(tenthsOfSecond));
}

void SettingsModel::setSignalFlags(std::uint8_t flags)
{
    // Each table entry is written whether its bit is set or clear, so no check survives from
    // earlier flags.
    for (const SignalBit& signal : signalBitTable) {
        m_members.signalChecks[static_cast<std::size_t>(signal.bit)] = (flags & signal.mask) != 0;
    }
}

void SettingsModel::setTiltWidth(std::uint8_t tiltValue)
{
    tiltFieldChanged(millimetresForTiltValue(tiltValue));
}

std::uint8_t SettingsModel::getSpeed()
{
    // With no entry selected the result is 0xFF, so a speed the list doesn't know is not handed
    // back as it came.
    return m_members.speedIndex < 0 ? kNoSpeed : static_cast<std::uint8_t>(m_members.speedIndex);
}

std::uint16_t SettingsModel::getVentilationDuration()
{
    // At the 60-minute limit the product is 36000, which fits in 16 bits; a member set far beyond
    // the limit would be cut by the cast.
    return static_cast<std::uint16_t>(m_members.ventilationMinutes * kTenthsPerMinute);
}

std::uint8_t SettingsModel::getTiltWidth()
{
    const std::uint8_t value = millimetresToTiltValue(static_cast<double>(m_members.tiltMillimetres));
    // Limits the converted value again, so the result never exceeds 87 whatever the conversion
    // returns.
    return value > kMaxTiltValue ? kMaxTiltValue : value;
}

std::uint8_t SettingsModel::getSignalFlags()
{
    std::uint8_t flags = 0;
    for (const SignalBit& signal : signalBitTable) {
        if (m_members.signalChecks[static_cast<std::size_t>(signal.bit)]) {
            flags = static_cast<std::uint8_t>(flags | signal.mask);
        }
    }
    return flags;
}

void SettingsModel::ventilationFieldChanged(std::int32_t fieldValue)
{
    const std::uint32_t minutes = asMember(fieldValue);
    // A field value of -1 becomes 4294967295 as a member and therefore ends at 60.
    m_members.ventilationMinutes = minutes > kMaxVentilationMinutes ? kMaxVentilationMinutes : minutes;
}

// The member is limited while the user is still typing: a first "7" on the way to "75" stores 50.
// No correction is returned, so the field's text isn't asked to change.
void SettingsModel::tiltFieldChanged(std::int32_t fieldValue)
{
    std::uint32_t millimetres = asMember(fieldValue);
    if (millimetres > kMaxTiltMillimetres) {
        millimetres = kMaxTiltMillimetres;
    }
    if (millimetres < kMinTiltMillimetres) {
        millimetres = kMinTiltMillimetres;
    }
    m_members.tiltMillimetres = millimetres;
}

// Unlike the edit rule, this one turns 0 into 1. Values from 1 to 60 are stored as they are and
// return an empty correction, meaning nothing to show or beep.
FieldCorrection SettingsModel::ventilationFieldLeft(std::int32_t fieldValue)
{
    m_members.ventilationMinutes = asMember(fieldValue);
    if (m_members.ventilationMinutes > kMaxVentilationMinutes) {
        m_members.ventilationMinutes = kMaxVentilationMinutes;
    } else if (m_members.ventilationMinutes == 0) {
        m_members.ventilationMinutes = kMinVentilationMinutes;
    } else {
        return {};
    }
    return {true, static_cast<std::int32_t>(m_members.ventilationMinutes)};
}

FieldCorrection SettingsModel::tiltFieldLeft(std::int32_t fieldValue)
{
    m_members.tiltMillimetres = asMember(fieldValue);
    FieldCorrection correction;
    if (m_members.tiltMillimetres > kMaxTiltMillimetres) {
        m_members.tiltMillimetres = kMaxTiltMillimetres;
        correction = {true, static_cast<std::int32_t>(kMaxTiltMillimetres)};
    }
    // Can't undo the upper limit, since 120 lies above 50. So 200 or -1 reports 120, 30 reports
    // 50, and 75 reports no correction.
    if (m_members.tiltMillimetres < kMinTiltMillimetres) {
        m_members.tiltMillimetres = kMinTiltMillimetres;
        correction = {true, static_cast<std::int32_t>(kMinTiltMillimetres)};
    }
    return correction;
}

} // namespace zelvano
