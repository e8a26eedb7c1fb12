#include "MkfwOptions.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace zelvano::mkfw {
namespace {

using PathSetter = void (*)(MkfwOptions&, std::filesystem::path);

struct PathOption {
    std::string_view name;
    PathSetter set;
};

const std::array<PathOption, 5> kPathOptions = {{
    {"--flash", [](MkfwOptions& o, std::filesystem::path p) { o.flashFile = std::move(p); }},
    {"--eeprom", [](MkfwOptions& o, std::filesystem::path p) { o.eepromFile = std::move(p); }},
    {"--spare", [](MkfwOptions& o, std::filesystem::path p) { o.spareFile = std::move(p); }},
    {"--output", [](MkfwOptions& o, std::filesystem::path p) { o.outputFile = std::move(p); }},
    {"--password-file", [](MkfwOptions& o, std::filesystem::path p) { o.passwordFile = std::move(p); }},
}};

bool isPasswordOnCommandLine(std::string_view argument)
{
    return argument == "-p" || argument == "--password" || argument.starts_with("--password=") ||
           argument.starts_with("--pass=") || argument == "--pass";
}

Outcome checkRequired(const MkfwOptions& options)
{
    if (options.flashFile.empty() || options.eepromFile.empty() || options.outputFile.empty()) {
        return Outcome::failure("--flash, --eeprom and --output are required (see --help)");
    }
    return {};
}

} // namespace

Outcome parseMkfwOptions(std::span<const std::string> arguments, MkfwOptions& options)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            options.helpWanted = true;
            return {};
        }
        if (argument == "--version") {
            options.versionWanted = true;
            return {};
        }
        if (isPasswordOnCommandLine(argument)) {
            return Outcome::failure(
                "a password is never taken from the command line, where other users and "
                "the shell history can read it; use --password-file FILE or standard input");
        }
        if (argument == "--zero-unlock-bytes") {
            options.zeroUnlockBytes = true;
            continue;
        }
        const auto* option = std::find_if(kPathOptions.begin(), kPathOptions.end(),
                                          [&](const PathOption& o) { return o.name == argument; });
        if (option == kPathOptions.end()) {
            return Outcome::failure("unknown argument \"" + std::string(argument) + "\" (see --help)");
        }
        if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
            return Outcome::failure(std::string(argument) + " needs a file name");
        }
        option->set(options, std::filesystem::u8path(arguments[++i]));
    }
    return checkRequired(options);
}

std::string mkfwUsage()
{
    return "Usage: zelvano-mkfw --flash FILE --eeprom FILE --output FILE [--spare FILE]\n"
           "                    [--password-file FILE] [--zero-unlock-bytes]\n"
           "\n"
           "Builds an enciphered, password-locked firmware file for the Vexlo Drive under\n"
           "this build's firmware key.\n"
           "\n"
           "  --flash FILE          flash image: 16384 raw bytes, or Intel HEX (a name\n"
           "                        ending in .hex) with data records at byte offsets;\n"
           "                        unlisted bytes are 0xFF\n"
           "  --eeprom FILE         EEPROM image: 256 raw bytes, or Intel HEX as above\n"
           "  --spare FILE          16-byte spare block (raw); 16 bytes 0xFF without it\n"
           "  --output FILE         the firmware file to write; never one of the inputs\n"
           "  --password-file FILE  read the password from the first line of FILE;\n"
           "                        without it the first line of standard input is read,\n"
           "                        on a terminal asked for twice. Only the first 8\n"
           "                        characters count. Never taken as an argument.\n"
           "  --zero-unlock-bytes   fill the unlock block's free bytes with zeros instead\n"
           "                        of random bytes, so the same inputs give the same file\n"
           "  --version             show the version and end\n"
           "  --help                show this text\n"
           "\n"
           "Exit codes (those of zelvano-cli): 0 written, 2 usage, 6 an input or the\n"
           "output file, 7 password, 128 + N stopped by signal N.\n";
}

} // namespace zelvano::mkfw
