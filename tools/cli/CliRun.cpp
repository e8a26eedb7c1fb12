#include "CliRun.h"

#include "Commands.h"
#include "DriveTargets.h"
#include "HelpTexts.h"
#include "MultiDriveCommands.h"
#include "OutputErrors.h"
#include "frontend/ProgramVersion.h"
#include "link/Cancellation.h"
#include "tools/common/StopSignals.h"

#include <algorithm>

#include <array>
#include <string_view>

namespace zelvano::cli {
namespace {

// A command: its words, how many operands follow them (at least, at most), what runs it.
struct CommandEntry {
    std::string_view name;
    std::string_view sub; // empty for commands of one word
    std::size_t minOperands;
    std::size_t maxOperands;
    ExitCode (*run)(CliEnvironment&, const CliOptions&);
    std::string_view help;
    // Whether the command decides itself what a stop request means (an update runs to its end
    // once it has started to erase); every other command counts as stopped.
    bool ownsStop = false;
    // Whether success leaves the drive changed: output lost afterwards must not read like a failure
    // before the drive was touched.
    bool changesDrive = false;
};

constexpr std::size_t kAny = 64;

constexpr std::array kCommands = {
    CommandEntry{"ports", "", 0, 0, runPorts, help::kPorts},
    CommandEntry{"identify", "", 0, 0, runIdentify, help::kIdentify},
    CommandEntry{"config", "get", 0, 0, runConfigGet, help::kConfigGet},
    CommandEntry{"config", "set", 0, kAny, runConfigSet, help::kConfigSet, false, true},
    CommandEntry{"action", "", 1, 1, runAction, help::kAction, false, true},
    CommandEntry{"monitor", "", 0, 0, runMonitor, help::kMonitor},
    CommandEntry{"firmware", "check", 1, 1, runFirmwareCheck, help::kFirmwareCheck},
    CommandEntry{"firmware", "update", 1, 1, runFirmwareUpdate, help::kFirmwareUpdate, true, true},
};

// The entry the words name; sub-commands must match when the entry has one.
const CommandEntry* findCommand(const std::vector<std::string>& words)
{
    for (const CommandEntry& entry : kCommands) {
        const bool nameMatches = !words.empty() && words[0] == entry.name;
        const bool subMatches = entry.sub.empty() || (words.size() > 1 && words[1] == entry.sub);
        if (nameMatches && subMatches) {
            return &entry;
        }
    }
    return nullptr;
}

// The words that named no command: the first, and the second where the first takes sub-commands.
std::string commandWords(const std::vector<std::string>& words)
{
    const bool hasSubCommands =
        std::any_of(kCommands.begin(), kCommands.end(), [&](const CommandEntry& entry) {
            return entry.name == words.front() && !entry.sub.empty();
        });
    return hasSubCommands && words.size() > 1 ? words[0] + " " + words[1] : words[0];
}

int usage(CliEnvironment& environment, const std::string& error, std::string_view help)
{
    environment.err << error << '\n' << help;
    return toInt(ExitCode::Usage);
}

} // namespace

int runCli(const std::vector<std::string>& arguments, CliEnvironment& environment)
{
    const CliOptions options = parseCliOptions(arguments);
    CommandEntry const* command = findCommand(options.words);
    if (options.version) {
        environment.out << versionLine("zelvano-cli");
        return toInt(ExitCode::Success);
    }
    // "help" and "help COMMAND" are --help in other words.
    const bool helpWord = !options.words.empty() && options.words.front() == "help";
    const std::vector<std::string> named(options.words.begin() + (helpWord ? 1 : 0), options.words.end());
    if (helpWord) {
        command = findCommand(named);
    }
    const std::string_view help = command != nullptr ? command->help : help::kOverview;
    if (helpWord && !named.empty() && command == nullptr) {
        return usage(environment, "unknown command: " + named.front(), help);
    }
    if (options.help || helpWord) {
        environment.out << help;
        return toInt(ExitCode::Success);
    }
    if (!options.error.empty()) {
        return usage(environment, options.error, help);
    }
    if (command == nullptr) {
        return usage(environment,
                     options.words.empty() ? "no command given"
                                           : "unknown command: " + commandWords(options.words),
                     help);
    }
    const std::size_t commandWords = command->sub.empty() ? 1 : 2;
    const std::size_t operands = options.words.size() - commandWords;
    if (operands < command->minOperands || operands > command->maxOperands) {
        return usage(environment, "wrong number of operands", help);
    }
    // Several drives decide themselves what a stop request means, like the update: a drive that
    // has started to erase runs to its end.
    const bool severalDrives = severalDrivesAsked(options);
    ExitCode code =
        severalDrives ? runOnSeveralDrives(environment, options) : command->run(environment, options);
    // Output that did not reach its file is a failure of the command, whatever it printed.
    if (environment.out.flush(); !environment.out && code == ExitCode::Success) {
        environment.err << writeFailure("standard output") << '\n';
        code = command->changesDrive ? ExitCode::OutputLost : ExitCode::File;
    }
    if (!severalDrives && !command->ownsStop && environment.stop.cancelled()) {
        code = ExitCode::Interrupted;
    }
    if (code == ExitCode::Interrupted) {
        return tools::statusForSignal(environment.stop.reason());
    }
    return toInt(code);
}

} // namespace zelvano::cli
