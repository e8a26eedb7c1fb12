#include "CliOptions.h"

#include "frontend/PortArguments.h"

#include <array>
#include <charconv>
#include <functional>
#include <string_view>

namespace zelvano::cli {
namespace {

// --seconds beyond a day is almost certainly a typing error.
constexpr int kLongestMonitorSeconds = 86400;
// More tries than this only make a bad line slower to give up on.
constexpr int kMostTries = 10;

struct ValueOption {
    std::string_view name;
    std::function<bool(CliOptions&, const std::string&)> take;
    // What a valid value is, for the error message; empty where any text will do.
    std::string_view range;
};

struct FlagOption {
    std::string_view name;
    bool CliOptions::*field;
};

constexpr std::array kFlags = {
    FlagOption{"--help", &CliOptions::help},
    FlagOption{"-h", &CliOptions::help},
    FlagOption{"--yes", &CliOptions::yes},
    FlagOption{"--json", &CliOptions::json},
    FlagOption{"-q", &CliOptions::quiet},
    FlagOption{"--quiet", &CliOptions::quiet},
    FlagOption{"-v", &CliOptions::verbose},
    FlagOption{"--verbose", &CliOptions::verbose},
    FlagOption{"--version", &CliOptions::version},
    FlagOption{"--all-drives", &CliOptions::allDrives},
    FlagOption{"--no-keep-start-words", &CliOptions::withoutStartWordCopy},
};

// A whole decimal number from 1 to most.
std::optional<int> wholeNumber(const std::string& value, int most)
{
    int number = 0;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, number);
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

const std::array<ValueOption, 6>& valueOptions()
{
    static const std::array<ValueOption, 6> options = {{
        {"--csv", [](CliOptions& o, const std::string& v) { return (o.csvFile = v, true); }, ""},
        {"--seconds", takeSeconds, ": whole seconds from 1 to 86400"},
        {"--password-file", [](CliOptions& o, const std::string& v) { return (o.passwordFile = v, true); },
         ""},
        {"--dump-dir", [](CliOptions& o, const std::string& v) { return (o.dumpFolder = v, true); }, ""},
        {"--log", [](CliOptions& o, const std::string& v) { return (o.logFile = v, true); }, ""},
        {"--tries", takeTries, ": whole tries from 1 to 10"},
    }};
    return options;
}

// Takes the option at arguments[i] (and its value); false when it is no option of ours.
bool takeOption(CliOptions& options, const std::vector<std::string>& arguments, std::size_t& i)
{
    const std::string& argument = arguments[i];
    for (const FlagOption& flag : kFlags) {
        if (argument == flag.name) {
            options.*flag.field = true;
            return true;
        }
    }
    for (const ValueOption& option : valueOptions()) {
        const bool joined = argument.starts_with(std::string(option.name) + "=");
        if (argument != option.name && !joined) {
            continue;
        }
        std::string value;
        if (joined) {
            value = argument.substr(option.name.size() + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        }
        if (value.empty() || !option.take(options, value)) {
            options.error = std::string(option.name) + " needs a valid value" + std::string(option.range);
        }
        return true;
    }
    return false;
}

} // namespace

CliOptions parseCliOptions(const std::vector<std::string>& arguments)
{
    CliOptions options;
    PortArguments split = parsePortArguments(arguments);
    options.ports = std::move(split.devices);
    options.error = std::move(split.error);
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
    return options;
}

} // namespace zelvano::cli
