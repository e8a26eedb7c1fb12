// The value parsers of the command lines on arbitrary text, against models of their rules: the
// assignments of "config set" (speed, duration, tilt, signals), --seconds of zelvano-cli in both of
// its forms, and the numbers of the simulator's options.
// Input: a selector byte, then the text (for config set, one assignment a line).

#include "pages/model/SettingsTexts.h"
#include "pages/model/SignalBits.h"
#include "sim/SimCommandLine.h"
#include "support/FuzzCheck.h"
#include "tools/cli/CliOptions.h"
#include "tools/cli/ConfigChanges.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelvano::fuzz {
namespace {

// Digits of the base only, no sign, no space; nothing when empty or above limit.
std::optional<std::uint64_t> modelNumber(std::string_view digits, unsigned base, std::uint64_t limit)
{
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : digits) {
        const std::size_t lower = std::string_view("0123456789abcdef").find(c);
        const std::size_t upper = std::string_view("ABCDEF").find(c);
        // The base itself stands for "not a digit", so one test below refuses foreign characters
        // and digits too large for the base. 'a' gives 10, which passes in base 16 and fails in
        // base 10.
        const std::size_t digit = lower != std::string_view::npos   ? lower
                                  : upper != std::string_view::npos ? upper + 10
                                                                    : base;
        if (digit >= base) {
            return std::nullopt;
        }
        // Tests before multiplying, so value can't overflow even with a limit of UINT64_MAX. With
        // limit 255 and base 16, "FF" passes because 15 is not above (255 - 15) / 16 = 15, while
        // "100" fails at its last digit, as 16 is above 15. The limit must not be smaller than a
        // digit, or the subtraction would wrap.
        if (value > (limit - digit) / base) {
            return std::nullopt;
        }
        value = value * base + digit;
    }
    return value;
}

void checkSeconds(const std::string& text)
{
    const bool negative = !text.empty() && text[0] == '-';
    const auto magnitude = modelNumber(std::string_view(text).substr(negative ? 1 : 0), 10, 86400);
    // Accepts 1 to 86400, leading zeros included. "0" and "-5" both yield a magnitude but are
    // refused, the one by the lower bound, the other by its sign.
    const bool valid = !negative && magnitude && *magnitude >= 1;
    // Both spellings must give the same verdict and value, for an empty text too.
    for (const auto& arguments : {std::vector<std::string>{"monitor", "--seconds", text},
                                  std::vector<std::string>{"monitor", "--seconds=" + text}}) {
        const cli::CliOptions options = cli::parseCliOptions(arguments);
        check(options.error.empty() == valid, "--seconds verdict");
        // The magnitude is read only when valid is true, since it may be empty otherwise.
        check(!valid || options.seconds == static_cast<int>(*magnitude), "--seconds value");
    }
}

std::optional<std::uint8_t> captionMask(std::string_view caption)
{
    for (const SignalBit& signal : signalBitTable) {
        if (caption == signal.caption) {
            return signal.mask;
        }
    }
    return std::nullopt;
}

// The captions of a signals= value, a trailing comma ending the list; nothing if one is unknown.
std::optional<std::uint8_t> captionFlags(std::string_view value)
{
    std::vector<std::string_view> pieces;
    // The loop ends after the piece that no comma follows, so at least one piece is stored and
    // back() below is allowed.
    for (std::size_t start = 0;;) {
        const std::size_t comma = value.find(',', start);
        pieces.push_back(
            value.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    // Only one empty piece at the end is dropped: "A,B," gives A and B, and an empty value gives
    // no pieces and so flags 0. An empty piece in the middle, as in "A,,B", is looked up like any
    // other caption.
    if (pieces.back().empty()) {
        pieces.pop_back();
    }
    std::uint8_t flags = 0;
    for (const std::string_view piece : pieces) {
        const auto mask = captionMask(piece);
        if (!mask) {
            return std::nullopt;
        }
        flags = static_cast<std::uint8_t>(flags | *mask);
    }
    return flags;
}

// Applies one assignment to the expected changes; false when it is refused.
// A key as config set takes it: its short name, or the name a configuration file gives it.
std::string_view shortKey(std::string_view key)
{
    constexpr std::pair<std::string_view, std::string_view> kFileNames[] = {
        {"ventilationMinutes", "duration"}, {"tiltMillimetres", "tilt"}, {"signalFlags", "signals"}};
    for (const auto& [file, shortName] : kFileNames) {
        if (key == file) {
            return shortName;
        }
    }
    // Any other key passes unchanged, and modelAssignment decides whether it knows it.
    return key;
}

// Splits at the first '=', so any further one belongs to the value. Writes to expected only when
// it returns true; a refused assignment leaves it as it was.
bool modelAssignment(std::string_view assignment, cli::ConfigChanges& expected)
{
    const std::size_t equals = assignment.find('=');
    if (equals == std::string_view::npos) {
        return false;
    }
    const std::string_view key = shortKey(assignment.substr(0, equals));
    const std::string_view value = assignment.substr(equals + 1);
    if (key == "speed") {
        for (std::size_t i = 0; i < text::kSpeedEntries.size(); ++i) {
            if (value == text::kSpeedEntries[i]) {
                // The change records the position in kSpeedEntries, not the text, and the text
                // must match an entry exactly.
                expected.speedIndex = static_cast<int>(i);
                return true;
            }
        }
        return false;
    }
    if (key == "duration" || key == "tilt") {
        const bool duration = key == "duration";
        const auto number = modelNumber(value, 10, 0xFFFFFFFFu);
        // The inclusive ranges are 1 to 60 for duration and 50 to 120 for tilt, so the cast to 32
        // bits below loses nothing.
        if (!number || *number < (duration ? 1u : 50u) || *number > (duration ? 60u : 120u)) {
            return false;
        }
        (duration ? expected.ventilationMinutes : expected.tiltMillimetres) =
            static_cast<std::uint32_t>(*number);
        return true;
    }
    if (key != "signals") {
        return false;
    }
    if (value.starts_with("0x")) {
        // At most two digits may follow the prefix: "0x0F" gives 15, but "0x00F" is refused
        // although its value would fit. A bare "0x" fails as an empty number. An upper-case "0X"
        // does not come here and is read as a caption.
        const auto flags = value.size() <= 4 ? modelNumber(value.substr(2), 16, 0xFF) : std::nullopt;
        if (flags) {
            expected.signalFlags = cli::SignalChange{static_cast<std::uint8_t>(*flags), false};
        }
        return flags.has_value();
    }
    const auto flags = captionFlags(value);
    if (flags) {
        // A list of captions sets the second member to true, the hexadecimal form above to false,
        // so the same flags written both ways are different changes to sameChange.
        expected.signalFlags = cli::SignalChange{*flags, true};
    }
    return flags.has_value();
}

bool sameChange(const std::optional<cli::SignalChange>& a, const std::optional<cli::SignalChange>& b)
{
    // Two absent changes are equal. The members are read only once both sides are known to be
    // present.
    return a.has_value() == b.has_value() &&
           (!a || (a->flags == b->flags && a->keepUnnamedHidden == b->keepUnnamedHidden));
}

// Takes each line of the text as one assignment, builds the expected changes with modelAssignment
// and compares them with what parseConfigChanges makes of the same list.
void checkConfigSet(const std::string& text)
{
    std::vector<std::string> assignments;
    // The <= keeps the empty piece after a final newline, and makes an empty text one empty
    // assignment. The model refuses both, as they have no '='. A start of size + 1 ends the loop.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t newline = text.find('\n', start);
        assignments.push_back(
            text.substr(start, newline == std::string::npos ? std::string::npos : newline - start));
        start = newline == std::string::npos ? text.size() + 1 : newline + 1;
    }
    cli::ConfigChanges expected;
    bool valid = true;
    std::vector<std::string> keysSeen;
    for (const std::string& assignment : assignments) {
        // A key given twice is refused: the last value silently winning would hide a typing error.
        const std::string key(shortKey(std::string_view(assignment).substr(0, assignment.find('='))));
        // Keys are compared by their short names, so "tilt=60" followed by "tiltMillimetres=70"
        // counts as a repeat. The repeat is tested first, before the assignment could overwrite
        // the earlier value in expected.
        if (std::find(keysSeen.begin(), keysSeen.end(), key) != keysSeen.end() ||
            !modelAssignment(assignment, expected)) {
            valid = false;
            break;
        }
        keysSeen.push_back(key);
    }
    const cli::ConfigChangesResult result = cli::parseConfigChanges(assignments);
    check(result.error.empty() == valid, "config set verdict");
    // After a refusal expected may still hold the assignments before the bad one, so the values
    // are compared only for a valid list.
    if (valid) {
        check(result.changes.speedIndex == expected.speedIndex, "speed");
        check(result.changes.ventilationMinutes == expected.ventilationMinutes, "duration");
        check(result.changes.tiltMillimetres == expected.tiltMillimetres, "tilt");
        check(sameChange(result.changes.signalFlags, expected.signalFlags), "signals");
    }
}

// A simulator number: decimal, or hexadecimal after 0x or 0X.
std::optional<std::uint64_t> simNumber(std::string_view text, std::uint64_t limit)
{
    // The prefix is cut off before the digits are read: "0x1F" gives 31, and "0x" alone leaves no
    // digits and is refused.
    const bool hexadecimal = text.starts_with("0x") || text.starts_with("0X");
    return modelNumber(text.substr(hexadecimal ? 2 : 0), hexadecimal ? 16 : 10, limit);
}

void checkSimNumbers(const std::string& text)
{
    // The same text is tried on three options that differ in their limit. "70000" is above 65535
    // and must be refused here, yet passes for the two options below.
    const auto words = simNumber(text, 0xFFFF);
    const sim::SimCommandLine application = sim::parseSimCommandLine({"--application-words", text});
    check(application.error.empty() == words.has_value(), "--application-words verdict");
    check(!words || application.options.applicationWords == *words, "--application-words value");

    // The limit is one day, 86400000 milliseconds.
    const auto milliseconds = simNumber(text, 24ull * 3600 * 1000);
    const sim::SimCommandLine travel = sim::parseSimCommandLine({"--travel-ms", text});
    check(travel.error.empty() == milliseconds.has_value(), "--travel-ms verdict");
    check(!milliseconds || travel.options.travelTime.count() == static_cast<long long>(*milliseconds),
          "--travel-ms value");

    // Any 64-bit number is allowed. 18446744073709551615 is the last one accepted; one more is
    // refused by the test in modelNumber instead of wrapping to 0.
    const auto bytes = simNumber(text, UINT64_MAX);
    const sim::SimCommandLine cut = sim::parseSimCommandLine({"--cut-after", text});
    check(cut.error.empty() == bytes.has_value(), "--cut-after verdict");
    check(!bytes || cut.faults.cutAfterBytes == bytes, "--cut-after value");
}

} // namespace
} // namespace zelvano::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zelvano::fuzz;
    // The selector byte must exist; an input of that byte alone tests the parsers with an empty
    // text.
    if (size < 1) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
    case 0:
        checkSeconds(text);
        break;
    case 1:
        checkConfigSet(text);
        break;
    default:
        checkSimNumbers(text);
        break;
    }
    return 0;
}
