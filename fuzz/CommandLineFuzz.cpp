// The whole command lines of zelvano-cli, zelvano-mkfw and zelvano-drive-sim on arbitrary
// arguments: zelvano-cli's command words and ports are its arguments, the words after "--" taken as
// they are; zelvano-mkfw against a model of its rules (a password in an option's place refused,
// each file option followed by its name, the three files required); a refusal says why, and the
// same arguments give the same answer.
// Input: the arguments, separated by NUL bytes.

#include "sim/SimCommandLine.h"
#include "support/FuzzCheck.h"
#include "tools/cli/CliOptions.h"
#include "tools/mkfw/MkfwOptions.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zelvano::fuzz {
namespace {

// Splits the fuzzer's bytes into one argument list and hands it to three independent checks, one
// for each parser. The cli and simulator parsers are run twice and compared with themselves, and
// the cli's accepted words and ports are also traced back to the arguments. The mkfw parser is
// compared with a small model that walks the same list and keeps its own verdict and file names.
bool namesAPassword(const std::string& argument)
{
    return argument == "-p" || argument == "--password" || argument.starts_with("--password=") ||
           argument == "--pass" || argument.starts_with("--pass=");
}

// What zelvano-mkfw's rules make of the arguments: accepted, and the files named.
struct MkfwModel {
    bool accepted = false;
    bool help = false;
    // Same order as fileOptions in modelMkfw: 0 flash, 1 EEPROM, 2 spare, 3 output, 4 password
    // file. An empty string means the option was not given.
    std::vector<std::string> files;
};

MkfwModel modelMkfw(const std::vector<std::string>& arguments)
{
    const std::vector<std::string> fileOptions{"--flash", "--eeprom", "--spare", "--output",
                                               "--password-file"};
    MkfwModel model;
    model.files.resize(fileOptions.size());
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The first deciding argument wins: "--help -p" is accepted, "-p --help" is refused.
        // Required files are not asked for here.
        if (argument == "--help" || argument == "-h" || argument == "--version") {
            model.accepted = model.help = true;
            return model;
        }
        // Tested in an option's place only; "--flash -p" names a file called "-p".
        if (namesAPassword(argument)) {
            return model;
        }
        if (argument == "--zero-unlock-bytes") {
            continue;
        }
        const auto option = std::find(fileOptions.begin(), fileOptions.end(), argument);
        // The bounds test must come before arguments[i + 1] is read, as a file option may be the
        // last argument.
        if (option == fileOptions.end() || i + 1 >= arguments.size() || arguments[i + 1].empty()) {
            return model;
        }
        // The increment steps over the name so the loop does not read it as an option. A repeated
        // option overwrites: "--flash a --flash b" leaves "b".
        model.files[static_cast<std::size_t>(option - fileOptions.begin())] = arguments[++i];
    }
    model.accepted = !model.files[0].empty() && !model.files[1].empty() && !model.files[3].empty();
    return model;
}

bool isOneOf(const std::string& value, const std::vector<std::string>& arguments)
{
    return std::any_of(arguments.begin(), arguments.end(), [&](const std::string& argument) {
        // A value may also be the tail of an argument after an equals sign, as "x" is in
        // "--port=x".
        return argument == value || (argument.size() > value.size() && argument.ends_with("=" + value));
    });
}

void checkCli(const std::vector<std::string>& arguments)
{
    const cli::CliOptions options = cli::parseCliOptions(arguments);
    const cli::CliOptions again = cli::parseCliOptions(arguments);
    // Compared before the return below, so refusals have to be repeatable too.
    check(options.error == again.error && options.words == again.words && options.ports == again.ports,
          "the same arguments, the same answer");
    const auto end = std::find(arguments.begin(), arguments.end(), "--");
    if (!options.error.empty()) {
        return;
    }
    for (const std::string& word : options.words) {
        check(isOneOf(word, arguments), "every command word is an argument");
    }
    for (const std::string& port : options.ports) {
        check(isOneOf(port, arguments), "every port is an argument");
    }
    if (end != arguments.end()) {
        const std::vector<std::string> after(end + 1, arguments.end());
        // The size test guards the iterator arithmetic, which would otherwise step before the
        // first word. The comparison is made at the tail because words given before "--" may
        // precede these.
        check(options.words.size() >= after.size() &&
                  std::equal(after.begin(), after.end(),
                             options.words.end() - static_cast<std::ptrdiff_t>(after.size())),
              "the words after -- are taken as they are");
    }
}

void checkMkfw(const std::vector<std::string>& arguments)
{
    mkfw::MkfwOptions options;
    const mkfw::Outcome parsed = mkfw::parseMkfwOptions(arguments, options);
    const MkfwModel model = modelMkfw(arguments);
    check(parsed.ok == model.accepted, "zelvano-mkfw verdict");
    check(parsed.ok || !parsed.message.empty(), "a refusal says why");
    // After help or version the model stops collecting files, so there is nothing to compare.
    if (parsed.ok && !model.help) {
        check(options.flashFile == std::filesystem::u8path(model.files[0]) &&
                  options.eepromFile == std::filesystem::u8path(model.files[1]) &&
                  options.outputFile == std::filesystem::u8path(model.files[3]),
              "zelvano-mkfw files");
        check(options.passwordFile.has_value() == !model.files[4].empty(), "zelvano-mkfw password file");
    }
}

void checkSim(const std::vector<std::string>& arguments)
{
    const sim::SimCommandLine first = sim::parseSimCommandLine(arguments);
    const sim::SimCommandLine second = sim::parseSimCommandLine(arguments);
    check(first.error == second.error, "the same arguments, the same answer");
}

} // namespace
} // namespace zelvano::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Starting with one empty string, n NUL bytes give n + 1 arguments: "a", NUL, NUL, "b" becomes
    // "a", "", "b", and empty input is one empty argument.
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.emplace_back();
        } else {
            arguments.back() += static_cast<char>(data[i]);
        }
    }
    zelvano::fuzz::checkCli(arguments);
    zelvano::fuzz::checkMkfw(arguments);
    zelvano::fuzz::checkSim(arguments);
    return 0;
}
