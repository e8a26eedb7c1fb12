/*
 * Turns the command line into CliOptions in one pass. parseCliOptions cuts the arguments at the
 * first "--", lets parsePortArguments take out the ports and offers each remaining argument to
 * takeOption, which tries the flags, the options with a value and then the combined letters. What
 * none of them takes is a command word or, with a leading dash, an unknown option. A message in
 * options.error ends the pass, so later arguments are not looked at.
 */
#include "CliOptions.h"

#include "frontend/PortArguments.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>

namespace zelvano::cli {
namespace {

// --seconds beyond a day is almost certainly a typing error.
constexpr int kLongestMonitorSeconds = 86400;
// More tries than this only make a bad line slower to give up on.
constexpr int kMostTries = 10;
constexpr std::string_view kEndOfOptions = "--";

struct ValueOption {
    std::string_view name;
    // Stores the value; false when it is not valid, which takeOption turns into the error message.
    std::function<bool(CliOptions&, const std::string&)> take;
    // What a valid value is, for the error message; empty where any text will do.
    std::string_view range;
};

struct FlagOption {
    std::string_view name;
    char letter; // the one-letter form, or 0
    // A pointer to the member lets one table set different switches.
    bool CliOptions::*field;
    // Taken by every command, so never refused as an option the command does not take.
    bool everywhere;
};

constexpr std::array kFlags = {
    FlagOption{"--help", 'h', &CliOptions::help, true},
    FlagOption{"--quiet", 'q', &CliOptions::quiet, true},
    FlagOption{"--verbose", 'v', &CliOptions::verbose, true},
    FlagOption{"--version", 0, &CliOptions::version, true},
    FlagOption{"--yes", 0, &CliOptions::yes, false},
    FlagOption{"--json", 0, &CliOptions::json, false},
    FlagOption{"--all-drives", 0, &CliOptions::allDrives, false},
    FlagOption{"--no-keep-start-words", 0, &CliOptions::withoutStartWordCopy, false},
    FlagOption{"--skip-blank", 0, &CliOptions::skipBlank, false},
    FlagOption{"--watch", 0, &CliOptions::watch, false},
    FlagOption{"--dry-run", 0, &CliOptions::dryRun, false},
};

// A whole decimal number from 1 to most.
std::optional<int> wholeNumber(const std::string& value, int most)
{
    int number = 0;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, number);
    // from_chars stops at the first character that is no digit, so "10s" leaves stop before end
    // and is refused. A number too large for int sets error, and "-5" is read but lies below 1.
    if (error != std::errc{} || stop != end || number < 1 || number > most) {
        return std::nullopt;
    }
    return number;
}

bool takeSeconds(CliOptions& options, const std::string& value)
{
    options.seconds = wholeNumber(value, kLongestMonitorSeconds);
    return options.seconds.has_value();
}

bool takeTries(CliOptions& options, const std::string& value)
{
    options.tries = wholeNumber(value, kMostTries);
    return options.tries.has_value();
}

const std::array<ValueOption, 8>& valueOptions()
{
    // The comma expressions store the text and accept it as it is; takeOption has already refused
    // an empty one.
    static const std::array<ValueOption, 8> options = {{
        {"--csv", [](CliOptions& o, const std::string& v) { return (o.csvFile = v, true); }, ""},
        {"--seconds", takeSeconds, ": whole seconds from 1 to 86400"},
        {"--password-file", [](CliOptions& o, const std::string& v) { return (o.passwordFile = v, true); },
         ""},
        {"--dump-dir", [](CliOptions& o, const std::string& v) { return (o.dumpFolder = v, true); }, ""},
        {"--log", [](CliOptions& o, const std::string& v) { return (o.logFile = v, true); }, ""},
        {"--tries", takeTries, ": whole tries from 1 to 10"},
        {"--output", [](CliOptions& o, const std::string& v) { return (o.outputFile = v, true); }, ""},
        {"--from", [](CliOptions& o, const std::string& v) { return (o.fromFile = v, true); }, ""},
    }};
    return options;
}

void noteGiven(CliOptions& options, std::string_view name)
{
    // The list keeps views, not copies, so name must outlive the options; the names passed here
    // are literals from the two tables.
    if (std::find(options.given.begin(), options.given.end(), name) == options.given.end()) {
        options.given.push_back(name);
    }
}

void setFlag(CliOptions& options, const FlagOption& flag)
{
    options.*flag.field = true;
    if (!flag.everywhere) {
        noteGiven(options, flag.name);
    }
}

// "-qv": every letter one flag, as getopt takes them.
bool takeLetters(CliOptions& options, std::string_view letters)
{
    for (const char letter : letters) {
        const auto* flag = std::find_if(kFlags.begin(), kFlags.end(),
                                        [letter](const FlagOption& f) { return f.letter == letter; });
        if (flag == kFlags.end()) {
            options.error = "unknown option: -" + std::string(1, letter);
            // True although the letter is unknown, because the argument is dealt with. With false
            // the caller would replace the message: "-qx" is reported as "-x", not as the whole
            // word.
            return true;
        }
        setFlag(options, *flag);
    }
    return true;
}

// Takes the option at arguments[i] (and its value); false when it is no option of ours.
bool takeOption(CliOptions& options, const std::vector<std::string>& arguments, std::size_t& i)
{
    const std::string& argument = arguments[i];
    for (const FlagOption& flag : kFlags) {
        if (argument == flag.name) {
            setFlag(options, flag);
            return true;
        }
    }
    for (const ValueOption& option : valueOptions()) {
        // The "=" is part of the comparison, so "--tries=3" matches and "--triesx" does not.
        const bool joined = argument.starts_with(std::string(option.name) + "=");
        if (argument != option.name && !joined) {
            continue;
        }
        // The last of two values silently winning would hide a typing error.
        if (std::find(options.given.begin(), options.given.end(), option.name) != options.given.end()) {
            options.error = std::string(option.name) + " given twice";
            return true;
        }
        noteGiven(options, option.name);
        std::string value;
        if (joined) {
            value = argument.substr(option.name.size() + 1);
        } else if (i + 1 < arguments.size()) {
            // Moves the caller's index on, so the value is not read again as a word. It is taken
            // even with a leading dash: "--csv -q" names a file "-q".
            value = arguments[++i];
        }
        // The value is empty after "--csv=" and also when the option is the last argument.
        if (value.empty() || !option.take(options, value)) {
            options.error = std::string(option.name) + " needs a valid value" + std::string(option.range);
        }
        return true;
    }
    // A lone "-" and unknown long options fall through to the caller, which keeps the first as a
    // word and reports the others.
    if (argument.size() > 1 && argument[0] == '-' && argument[1] != '-') {
        return takeLetters(options, std::string_view(argument).substr(1));
    }
    return false;
}

} // namespace

CliOptions parseCliOptions(const std::vector<std::string>& arguments)
{
    CliOptions options;
    // Cutting here first means that "--" is not taken as an option's value and that ports after it
    // are plain words.
    const auto end = std::find(arguments.begin(), arguments.end(), kEndOfOptions);
    PortArguments split = parsePortArguments(std::vector<std::string>(arguments.begin(), end));
    options.ports = std::move(split.devices);
    options.error = std::move(split.error);
    // An error from parsePortArguments keeps the loop from starting.
    for (std::size_t i = 0; i < split.remaining.size() && options.error.empty(); ++i) {
        if (takeOption(options, split.remaining, i)) {
            continue;
        }
        const std::string& word = split.remaining[i];
        if (word.size() > 1 && word.front() == '-') {
            options.error = "unknown option: " + word;
        } else {
            options.words.push_back(word);
        }
    }
    // Added after the loop to keep the order of the words. The "--" itself is skipped, and what
    // follows is taken unchecked, even "-x".
    if (end != arguments.end()) {
        options.words.insert(options.words.end(), end + 1, arguments.end());
    }
    return options;
}

} // namespace zelvano::cli
