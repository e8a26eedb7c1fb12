/*
 * Turns the program's arguments into a SimCommandLine, and the same table into the help text. Each
 * entry of kOptions pairs an option with a function that checks its value and stores it;
 * parseSimCommandLine looks up the names, hands over the values and stops at the first error,
 * which it leaves in the result. The fault options are generated from the macro list
 * ZELVANO_SIM_FAULT_SWITCHES, which also generates the setter calls in applyStartFaults, so one
 * list entry yields both. Fault values wait in the result until applyStartFaults passes them to a
 * simulator.
 */
#include "sim/SimCommandLine.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

namespace zelvano::sim {

namespace {

// Decimal, or hexadecimal with 0x; nullopt if not a whole number up to limit. Signs, spaces and
// leading zeros as an octal mark are refused, so "-1" never wraps round to a huge count.
std::optional<std::uint64_t> number(const std::string& text, std::uint64_t limit)
{
    // from_chars does not take a 0x prefix itself, so it is cut off here and only selects the
    // base: "0x1F" gives 31, while "010" is read in base 10 and gives 10.
    const bool hexadecimal = text.starts_with("0x") || text.starts_with("0X");
    const std::string_view digits = std::string_view(text).substr(hexadecimal ? 2 : 0);
    std::uint64_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value, hexadecimal ? 16 : 10);
    // Each check catches a different input: "0x" leaves no digits, twenty-one nines overflow and
    // set error, "12ms" stops at the m before the end, and 256 with a limit of 0xFF parses but is
    // too large.
    if (digits.empty() || error != std::errc{} || stop != end || value > limit) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::uint64_t> count(const std::string& text)
{
    return number(text, std::numeric_limits<std::uint64_t>::max());
}

std::optional<std::uint8_t> byteValue(const std::string& text)
{
    // The limit makes the narrowing below lossless: "255" and "0xFF" pass, "256" is refused
    // instead of becoming 0.
    const auto value = number(text, 0xFF);
    return value ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(*value)) : std::nullopt;
}

// A probability written as a decimal fraction or with an exponent: 0.001, 1e-3.
std::optional<double> probability(const std::string& text)
{
    // strtod skips leading white space and accepts a sign, so these are refused before it runs.
    // The cast is needed because isspace is undefined for negative char values.
    if (text.empty() || text[0] == '-' || text[0] == '+' ||
        std::isspace(static_cast<unsigned char>(text[0]))) {
        return std::nullopt;
    }
    char* end = nullptr;
    // strtod sets errno on a range error but does not reset it on success, so an old value would
    // make a good number fail.
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // Text left over, as in "0.1x", leaves end before the terminator. The range test is written as
    // a negated "inside" so that NaN, for which every comparison is false, is refused too.
    if (errno != 0 || *end != '\0' || !(value >= 0.0 && value <= 1.0)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::chrono::milliseconds> millisecondsValue(const std::string& text)
{
    // At most one day, 86400000 ms, and zero is allowed. The bound also keeps the conversion to
    // the signed count of milliseconds within range.
    const auto value = number(text, 24ull * 3600 * 1000);
    return value ? std::optional(std::chrono::milliseconds(*value)) : std::nullopt;
}

// Stores a parsed value into target, or fails when the text does not parse.
template <typename T, typename Parse> bool store(T& target, const std::string& text, Parse parse)
{
    // On failure target keeps its earlier value, so a default survives text that does not parse.
    const auto value = parse(text);
    if (value) {
        target = *value;
    }
    return value.has_value();
}

// The argument field decides whether the parser consumes the next argument; its text is also what
// the help and the "needs" message show. A switch's apply gets an empty string. When apply returns
// false, the parser reports a bad value.
struct OptionEntry {
    const char* name;
    const char* argument; // nullptr: a switch without value
    const char* help;
    std::function<bool(SimCommandLine&, const std::string&)> apply;
};

// A fault switch's value from its option: a plain switch is on once named.
bool parseInto(bool& field, const std::string& /*text*/)
{
    // The assignment yields true, which doubles as the report of success.
    return field = true;
}

// The overload is chosen by the type of the fault's field. A non-const reference allows no
// conversion, so a field of a new type needs its own overload here before its option compiles.
bool parseInto(std::optional<std::uint8_t>& field, const std::string& text)
{
    return store(field, text, byteValue);
}

bool parseInto(std::optional<std::uint64_t>& field, const std::string& text)
{
    return store(field, text, count);
}

bool parseInto(std::chrono::milliseconds& field, const std::string& text)
{
    return store(field, text, millisecondsValue);
}

// Expands one fault switch into a table entry with its trailing comma, so the list can stand in
// the middle of the initializer. Only field, option, argument and help are used here.
#define ZELVANO_SIM_FAULT_OPTION(setter, type, field, then, option, argument, help)                          \
    {option, argument, help,                                                                                 \
     [](SimCommandLine& c, const std::string& v) { return parseInto(c.faults.field, v); }},

// The order here is the order of the help. Some entries store before they judge the text, which is
// enough because a false return sets the error and ends the parsing.
const std::vector<OptionEntry> kOptions{
    {"--help", nullptr, "list the options and end",
     [](SimCommandLine& c, const std::string&) { return c.help = true; }},
    {"--bootloader", nullptr, "start in the bootloader (a drive left there by an interrupted update)",
     [](SimCommandLine& c, const std::string&) { return c.options.startInBootloader = true; }},
    {"--blank-eeprom", nullptr, "an EEPROM of all 0xFF",
     [](SimCommandLine& c, const std::string&) { return c.options.blankEeprom = true; }},
    {"--application-words", "N", "application words the bootloader reports (default 7936)",
     [](SimCommandLine& c, const std::string& v) {
         // The limit is the largest value the 16-bit field holds, so the cast loses nothing. Text
         // that does not parse stores 0 but returns false.
         const auto value = number(v, 0xFFFF);
         c.options.applicationWords = static_cast<std::uint16_t>(value.value_or(0));
         return value.has_value();
     }},
    {"--version", nullptr, "print the program's version and end",
     [](SimCommandLine& c, const std::string&) { return c.version = true; }},
    {"--identify-text", "TEXT", "the one to three characters Identify answers (default V21)",
     [](SimCommandLine& c, const std::string& v) {
         c.options.version = v;
         return !v.empty() && v.size() <= 3;
     }},
    {"--frame-sync", "pause|command",
     "how a stray byte is got over: a pause of 100 ms ends a partial frame (default), or bytes that are "
     "no command code are dropped",
     [](SimCommandLine& c, const std::string& v) {
         // Any text other than "command" selects the pause here; the return value is what refuses
         // a misspelt one.
         c.options.frameSync = v == "command" ? FrameSync::CommandStartsFrame : FrameSync::PauseEndsFrame;
         return v == "command" || v == "pause";
     }},
    {"--wire", nullptr, "pace both directions at 19200 baud",
     [](SimCommandLine& c, const std::string&) { return c.options.wire.throttle = true; }},
    {"--latency", "MS", "hold bytes to the tool like a USB-serial adapter (16 or 1)",
     [](SimCommandLine& c, const std::string& v) {
         return store(c.options.wire.adapterLatency, v, millisecondsValue);
     }},
    {"--bit-error-rate", "R", "flip each bit on the line with probability R, both directions (e.g. 1e-4)",
     [](SimCommandLine& c, const std::string& v) {
         return store(c.options.wire.bitErrorRate, v, probability);
     }},
    {"--noise-seed", "N", "seed of the bit errors, so a run can be replayed (default 1)",
     [](SimCommandLine& c, const std::string& v) { return store(c.options.wire.noiseSeed, v, count); }},
    {"--timings", "realistic", "bootloader erase, write and EEPROM times of a real drive",
     [](SimCommandLine& c, const std::string& v) {
         c.options.bootTimings = BootTimings::realistic();
         return v == "realistic";
     }},
    {"--travel-ms", "MS", "time of a full travel between the end positions (default 3000)",
     [](SimCommandLine& c, const std::string& v) {
         return store(c.options.travelTime, v, millisecondsValue);
     }},
    {"--ventilation-ms", "MS", "how long a ventilation holds the sash tilted (default 8000)",
     [](SimCommandLine& c, const std::string& v) {
         return store(c.options.ventilationTime, v, millisecondsValue);
     }},
    {"--path-file", "FILE", "write the device path into FILE",
     [](SimCommandLine& c, const std::string& v) {
         c.pathFile = v;
         return !v.empty();
     }},
    {"--memory-file", "FILE", "at the end, write the drive's flash and EEPROM into FILE (Intel HEX)",
     [](SimCommandLine& c, const std::string& v) {
         c.memoryFile = v;
         return !v.empty();
     }},
    {"--verbose", nullptr, "log every request to stderr",
     [](SimCommandLine& c, const std::string&) { return c.options.verbose = true; }},
    ZELVANO_SIM_FAULT_SWITCHES(ZELVANO_SIM_FAULT_OPTION){
        "-h", nullptr, "the same as --help",
        [](SimCommandLine& c, const std::string&) { return c.help = true; }},
};

#undef ZELVANO_SIM_FAULT_OPTION

// The help's lines stay within a terminal of 80 columns.
constexpr std::size_t kHelpWidth = 80;
// Counted from the left edge, including the two spaces before an option's name.
constexpr std::size_t kExplanationColumn = 28;

} // namespace

SimCommandLine parseSimCommandLine(const std::vector<std::string>& arguments)
{
    SimCommandLine result;
    // The loop ends as soon as an error is set, so the message names the first problem. An option
    // given twice is applied twice, and for a plain value the later one wins.
    for (std::size_t i = 0; i < arguments.size() && result.error.empty(); ++i) {
        const std::string& name = arguments[i];
        // Names must match in full: neither a shortened name nor "--latency=16" is found.
        const auto option = std::find_if(kOptions.begin(), kOptions.end(),
                                         [&name](const OptionEntry& e) { return name == e.name; });
        if (option == kOptions.end()) {
            // This test comes first because the branches after it dereference option.
            result.error = "unknown option " + name;
        } else if (option->argument && i + 1 >= arguments.size()) {
            // With "--latency" as the last argument the message is "--latency needs MS". The check
            // also keeps the ++i below within the vector.
            result.error = name + " needs " + option->argument;
        } else if (!option->apply(result, option->argument ? arguments[++i] : std::string())) {
            // The ++i above has moved i on to the value, so the message shows the value, while
            // name still refers to the option. The next argument is taken as the value even if it
            // begins with dashes.
            result.error = "bad value for " + name + ": " + arguments[i];
        }
    }
    return result;
}

namespace {

// The explanation after left (which fills the columns up to kExplanationColumn), wrapped below itself.
std::string wrapped(const std::string& left, const std::string& explanation)
{
    std::string text = left;
    std::size_t column = left.size();
    // Suppresses the space before the first word of a line, which would otherwise shift it one
    // column to the right of the others.
    bool lineStart = true;
    std::size_t start = 0;
    while (start < explanation.size()) {
        // Without a further space find returns npos; capping it at the size makes the rest the
        // last word, and start then passes the end and stops the loop.
        const std::size_t space = std::min(explanation.find(' ', start), explanation.size());
        const std::string word = explanation.substr(start, space - start);
        // The 1 is the space before the word. At column 74 a word of five characters ends exactly
        // at 80 and stays; one of six moves to the next line. A word is not split, however long.
        if (!lineStart && column + 1 + word.size() > kHelpWidth) {
            text += '\n' + std::string(kExplanationColumn, ' ');
            column = kExplanationColumn;
            lineStart = true;
        }
        if (!lineStart) {
            text += ' ';
            ++column;
        }
        text += word;
        column += word.size();
        lineStart = false;
        start = space + 1;
    }
    return text + '\n';
}

} // namespace

std::string simUsage()
{
    std::string text = "Usage: zelvano-drive-sim [options]\n"
                       "Simulates a drive on a pseudo-terminal and prints the device to connect to.\n";
    for (const OptionEntry& option : kOptions) {
        std::string left =
            std::string("  ") + option.name + (option.argument ? std::string(" ") + option.argument : "");
        // A long option name stands on a line of its own.
        if (left.size() + 1 > kExplanationColumn) {
            // "--frame-sync pause|command" takes 28 characters with its indent, leaving no space
            // before the explanation, so it gets its own line. The cleared left is then padded to
            // blanks, and the explanation starts at its usual column.
            text += left + '\n';
            left.clear();
        }
        left.resize(kExplanationColumn, ' ');
        text += wrapped(left, option.help);
    }
    return text;
}

// Calls the setter of each switch in the list, including those not named on the command line,
// which pass on the value the field had from the start.
void applyStartFaults(DriveSimulator& simulator, const FaultSettings& faults)
{
#define ZELVANO_SIM_APPLY_FAULT(setter, type, field, then, option, argument, help)                           \
    simulator.setter(faults.field);
    ZELVANO_SIM_FAULT_SWITCHES(ZELVANO_SIM_APPLY_FAULT)
#undef ZELVANO_SIM_APPLY_FAULT
}

} // namespace zelvano::sim
