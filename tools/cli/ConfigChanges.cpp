/*
 * Turns configuration values, typed as assignments or read from a JSON file, into a ConfigChanges
 * and puts that into the settings model. Both inputs meet in one key table, whose parse functions
 * check a value and store it only if it is good, so the same limits hold whichever way it came. A
 * parse function returns an empty string for success or the message for the user, and the first
 * message ends the run. applyConfigChanges comes last and needs a model already filled from the
 * drive, because a caption list keeps some of the current signal bits.
 */
#include "ConfigChanges.h"

#include "FlatJson.h"
#include "pages/model/SettingsModel.h"
#include "pages/model/SettingsTexts.h"
#include "pages/model/SignalBits.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <string_view>

namespace zelvano::cli {
namespace {

// The settings page's own hints for its two number fields.
constexpr std::string_view kHexPrefix = "0x";
constexpr int kHexBase = 16;
constexpr char kCaptionSeparator = ',';

// A whole decimal number without sign; nothing for anything else, overflow included.
std::optional<std::uint32_t> decimal(std::string_view text)
{
    std::uint32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops without an error at the first character it cannot use after a digit, so
    // stop is compared with end: 30 passes, 30x does not. A minus sign fails at once for an
    // unsigned type, and 4294967296 is reported as out of range.
    if (text.empty() || error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

// The stored index is the entry's position in kSpeedEntries, so reordering that list changes what
// is stored.
std::string parseSpeed(std::string_view value, ConfigChanges& changes)
{
    for (std::size_t i = 0; i < text::kSpeedEntries.size(); ++i) {
        if (value == text::kSpeedEntries[i]) {
            changes.speedIndex = static_cast<int>(i);
            return {};
        }
    }
    return "speed must be schnell or langsam";
}

// A whole number within the field's limits, else the field's hint.
std::string parseWithin(std::string_view value, std::uint32_t lowest, std::uint32_t highest, const char* hint,
                        std::optional<std::uint32_t>& target)
{
    const std::optional<std::uint32_t> number = decimal(value);
    if (!number || *number < lowest || *number > highest) {
        return hint;
    }
    // Reached only by a number from lowest to highest, both included; after an error target keeps
    // what it held.
    target = number;
    return {};
}

std::string parseDuration(std::string_view value, ConfigChanges& changes)
{
    return parseWithin(value, SettingsModel::kMinVentilationMinutes, SettingsModel::kMaxVentilationMinutes,
                       text::kVentilationRange, changes.ventilationMinutes);
}

std::string parseTilt(std::string_view value, ConfigChanges& changes)
{
    return parseWithin(value, SettingsModel::kMinTiltMillimetres, SettingsModel::kMaxTiltMillimetres,
                       text::kTiltRange, changes.tiltMillimetres);
}

std::optional<std::uint8_t> maskOfCaption(std::string_view caption)
{
    // Hidden signals are searched too, which is how a caption list can tick a box the page does
    // not show.
    for (const SignalBit& signal : signalBitTable) {
        if (caption == signal.caption) {
            return signal.mask;
        }
    }
    return std::nullopt;
}

std::string parseSignalCaptions(std::string_view value, ConfigChanges& changes)
{
    SignalChange change{0, true};
    // Each pass cuts one caption off the front: for "A,B" the comma is at 1, A is looked up and B
    // remains; then find gives npos, substr takes the whole rest and value becomes empty. An empty
    // value skips the loop and names no flag, which clears the visible signals.
    while (!value.empty()) {
        const std::size_t comma = value.find(kCaptionSeparator);
        const std::string_view caption = value.substr(0, comma);
        const std::optional<std::uint8_t> mask = maskOfCaption(caption);
        if (!mask) {
            return "unknown signal caption: " + std::string(caption);
        }
        change.flags = static_cast<std::uint8_t>(change.flags | *mask);
        value = comma == std::string_view::npos ? std::string_view{} : value.substr(comma + 1);
    }
    // Stored only once every caption is known, so an unknown one leaves no half-built set behind.
    changes.signalFlags = change;
    return {};
}

std::string parseSignals(std::string_view value, ConfigChanges& changes)
{
    if (!value.starts_with(kHexPrefix)) {
        return parseSignalCaptions(value, changes);
    }
    const std::string_view digits = value.substr(kHexPrefix.size());
    unsigned flags = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, flags, kHexBase);
    // The limit of two digits keeps the number at 255 or below, so the cast to a byte loses
    // nothing: 0x1B gives 27, while 0x11B is refused rather than cut down to 0x1B.
    if (digits.empty() || digits.size() > 2 || error != std::errc{} || stop != end) {
        return "signals must be 0xNN (two hexadecimal digits) or a comma-separated list of captions";
    }
    changes.signalFlags = SignalChange{static_cast<std::uint8_t>(flags), false};
    return {};
}

// A value's key as config get --output writes it (and a file holds it), the short name config set
// has always taken, and the JSON type the file gives it.
struct ConfigKey {
    std::string_view name;
    std::string_view shortName;
    JsonMember::Kind kind;
    std::string (*parse)(std::string_view value, ConfigChanges& changes);
};

constexpr std::array kKeys = {
    ConfigKey{kSpeedKey, "speed", JsonMember::Kind::String, parseSpeed},
    ConfigKey{kVentilationKey, "duration", JsonMember::Kind::Number, parseDuration},
    ConfigKey{kTiltKey, "tilt", JsonMember::Kind::Number, parseTilt},
    ConfigKey{kSignalsKey, "signals", JsonMember::Kind::String, parseSignals},
};

const ConfigKey* findKey(std::string_view key)
{
    const auto* found = std::find_if(kKeys.begin(), kKeys.end(), [key](const ConfigKey& known) {
        return known.name == key || known.shortName == key;
    });
    return found == kKeys.end() ? nullptr : found;
}

// The last of two values silently winning would hide a typing error; both names of a key count.
bool seenBefore(const ConfigKey& key, std::vector<std::string_view>& keysSeen)
{
    if (std::find(keysSeen.begin(), keysSeen.end(), key.name) != keysSeen.end()) {
        return true;
    }
    // The table's name is kept rather than the one typed, so duration=30 followed by
    // ventilationMinutes=40 counts as a repeat. The view stays valid because it points at constant
    // text.
    keysSeen.push_back(key.name);
    return false;
}

std::string parseAssignment(std::string_view assignment, ConfigChanges& changes,
                            std::vector<std::string_view>& keysSeen)
{
    const std::size_t equals = assignment.find('=');
    const ConfigKey* known =
        equals == std::string_view::npos ? nullptr : findKey(assignment.substr(0, equals));
    if (known == nullptr) {
        return "expected speed=, duration=, tilt= or signals=, not " + std::string(assignment);
    }
    // Tested before parsing, because parse would already overwrite the earlier value.
    if (seenBefore(*known, keysSeen)) {
        return std::string(assignment.substr(0, equals)) + "= given twice";
    }
    // Only the first equals sign divides key from value; a later one belongs to the value.
    const std::string error = known->parse(assignment.substr(equals + 1), changes);
    return error.empty() ? error : std::string(assignment) + ": " + error;
}

std::string keyList()
{
    std::string list;
    for (const ConfigKey& key : kKeys) {
        list += (list.empty() ? "" : ", ") + std::string(key.name);
    }
    return list;
}

std::string parseMember(const JsonMember& member, ConfigChanges& changes,
                        std::vector<std::string_view>& keysSeen)
{
    const ConfigKey* known = findKey(member.key);
    if (known == nullptr) {
        return "unknown key \"" + member.key + "\" (a configuration file holds " + keyList() + ")";
    }
    if (seenBefore(*known, keysSeen)) {
        return "\"" + member.key + "\" given twice";
    }
    // The parse functions see text alone, so without this test a quoted "30" would pass as a
    // number.
    if (member.kind != known->kind) {
        return "\"" + member.key + "\" must be " +
               (known->kind == JsonMember::Kind::String ? "a string" : "a number");
    }
    const std::string error = known->parse(member.value, changes);
    return error.empty() ? error : "\"" + member.key + "\": " + error;
}

template <typename T> void takeGiven(std::optional<T>& target, const std::optional<T>& given)
{
    if (given) {
        target = given;
    }
}

} // namespace

ConfigChangesResult parseConfigChanges(const std::vector<std::string>& assignments)
{
    ConfigChangesResult result;
    if (assignments.empty()) {
        result.error = "config set needs at least one of speed=, duration=, tilt=, signals=";
    }
    std::vector<std::string_view> keysSeen;
    for (const std::string& assignment : assignments) {
        // Changes made before the error stay in the result, so a caller must look at error before
        // using them.
        if (!result.error.empty()) {
            break;
        }
        result.error = parseAssignment(assignment, result.changes, keysSeen);
    }
    return result;
}

ConfigChangesResult parseConfigFile(std::string_view text)
{
    ConfigChangesResult result;
    const std::optional<std::vector<JsonMember>> members = parseFlatJsonObject(text, result.error);
    if (!members) {
        return result;
    }
    if (members->empty()) {
        result.error = "it holds none of " + keyList();
    }
    std::vector<std::string_view> keysSeen;
    for (const JsonMember& member : *members) {
        if (!result.error.empty()) {
            break;
        }
        result.error = parseMember(member, result.changes, keysSeen);
    }
    return result;
}

ConfigChanges overriddenBy(ConfigChanges base, const ConfigChanges& over)
{
    // A base of langsam and tilt 80 with tilt 60 over it gives langsam and 60. Signals are
    // replaced whole, flags and keepUnnamedHidden together, not merged bit by bit.
    takeGiven(base.speedIndex, over.speedIndex);
    takeGiven(base.ventilationMinutes, over.ventilationMinutes);
    takeGiven(base.tiltMillimetres, over.tiltMillimetres);
    takeGiven(base.signalFlags, over.signalFlags);
    return base;
}

void applyConfigChanges(const ConfigChanges& changes, SettingsModel& settings)
{
    if (changes.speedIndex) {
        settings.members().speedIndex = *changes.speedIndex;
    }
    if (changes.ventilationMinutes) {
        settings.ventilationFieldChanged(static_cast<std::int32_t>(*changes.ventilationMinutes));
    }
    if (changes.tiltMillimetres) {
        settings.tiltFieldChanged(static_cast<std::int32_t>(*changes.tiltMillimetres));
    }
    if (changes.signalFlags) {
        std::uint8_t flags = changes.signalFlags->flags;
        if (changes.signalFlags->keepUnnamedHidden) {
            // If 0x80 were the only hidden signal, current flags of 0x84 and captions amounting to
            // 0x03 would give 0x83: the hidden bit survives, while 0x04, visible and unnamed, goes
            // out.
            const std::uint8_t current = settings.getSignalFlags();
            for (const SignalBit& signal : signalBitTable) {
                if (!signal.visible) {
                    flags = static_cast<std::uint8_t>(flags | (current & signal.mask));
                }
            }
        }
        settings.setSignalFlags(flags);
    }
}

} // namespace zelvano::cli
