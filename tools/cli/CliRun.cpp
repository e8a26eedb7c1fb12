#include "CliRun.h"

#include "Commands.h"
#include "DriveTargets.h"
#include "HelpTexts.h"
#include "MultiDriveCommands.h"
#include "OutputErrors.h"
#include "Station.h"
#include "frontend/ProgramVersion.h"
#include "link/Cancellation.h"
#include "tools/common/ConsoleSelection.h"
#include "tools/common/StopSignals.h"

#include <algorithm>
#include <array>
#include <optional>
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
    help::CommandHelp help;
    // The options it takes beyond those every command takes, space-separated.
    std::string_view takes;
    // Whether the command decides itself what a stop request means (an update runs to its end
    // once it has started to erase); every other command counts as stopped.
    bool ownsStop = false;
    // Whether success leaves the drive changed: output lost afterwards must not read like a failure
    // before the drive was touched. Such a command's own output is the summary of several drives,
    // so its --json asks for that summary, also for one drive.
    bool changesDrive = false;
    // Whether it spends long on the line, where a selection in the console must not hold it.
    bool longOnTheLine = false;
};

constexpr std::size_t kAny = 64;

constexpr std::array kCommands = {
    CommandEntry{"ports", "", 0, 0, runPorts, help::kPorts, "--json"},
    CommandEntry{"identify", "", 0, 0, runIdentify, help::kIdentify, "--json --all-drives --log"},
    CommandEntry{"config", "get", 0, 0, runConfigGet, help::kConfigGet, "--json --all-drives --log --output"},
    CommandEntry{"config", "set", 0, kAny, runConfigSet, help::kConfigSet,
                 "--json --all-drives --log --from --dry-run --watch", false, true},
    CommandEntry{"action", "", 1, 1, runAction, help::kAction, "--yes --json --all-drives --log", false,
                 true},
    CommandEntry{"monitor", "", 0, 0, runMonitor, help::kMonitor, "--csv --seconds --json"},
    CommandEntry{"firmware", "check", 1, 1, runFirmwareCheck, help::kFirmwareCheck, "--password-file --json"},
    CommandEntry{"firmware", "update", 1, 1, runFirmwareUpdate, help::kFirmwareUpdate,
                 "--password-file --yes --dump-dir --no-keep-start-words --tries --skip-blank --json "
                 "--all-drives --log --watch",
                 true, true, true},
};

bool isGroup(std::string_view word)
{
    return std::any_of(kCommands.begin(), kCommands.end(),
                       [&](const CommandEntry& entry) { return entry.name == word && !entry.sub.empty(); });
}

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
    return isGroup(words.front()) && words.size() > 1 ? words[0] + " " + words[1] : words[0];
}

// The usage lines of every command of a group ("config"), or all of their help.
std::string groupText(std::string_view group, bool whole)
{
    std::string text;
    for (const CommandEntry& entry : kCommands) {
        if (entry.name == group) {
            text += std::string(entry.help.usage) + (whole ? std::string(entry.help.details) : "");
        }
    }
    return text;
}

std::string helpReference(std::string_view topic)
{
    return "see zelvano-cli " + (topic.empty() ? std::string("--help") : "help " + std::string(topic)) + "\n";
}

// A usage error: what is wrong, the usage, and where the whole help is.
int usage(CliEnvironment& environment, const std::string& error, std::string_view usageLines,
          std::string_view topic)
{
    environment.err << "zelvano-cli: " << error << '\n' << usageLines << helpReference(topic);
    return toInt(ExitCode::Usage);
}

int usage(CliEnvironment& environment, const std::string& error, const CommandEntry* command)
{
    if (command == nullptr) {
        return usage(environment, error, help::kOverview.usage, "");
    }
    const std::string topic =
        std::string(command->name) + (command->sub.empty() ? "" : " ") + std::string(command->sub);
    return usage(environment, error, command->help.usage, topic);
}

bool takesOption(const CommandEntry& command, std::string_view option)
{
    std::string_view rest = command.takes;
    while (!rest.empty()) {
        const std::size_t space = rest.find(' ');
        if (rest.substr(0, space) == option) {
            return true;
        }
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
    return false;
}

// The first option given that the command does not take.
std::optional<std::string_view> foreignOption(const CommandEntry& command, const CliOptions& options)
{
    for (const std::string_view option : options.given) {
        if (!takesOption(command, option)) {
            return option;
        }
    }
    return std::nullopt;
}

// "help", "help COMMAND", "help GROUP" and --help: the text asked for, or nothing when the
// words name no command.
std::optional<std::string> helpText(const std::vector<std::string>& named)
{
    if (named.empty()) {
        return std::string(help::kOverview.usage) + std::string(help::kOverview.details);
    }
    if (const CommandEntry* command = findCommand(named)) {
        return std::string(command->help.usage) + std::string(command->help.details);
    }
    if (named.size() == 1 && isGroup(named.front())) {
        return groupText(named.front(), true);
    }
    return std::nullopt;
}

// Output that did not reach its file is a failure, whatever was printed: said, and false.
bool outputArrived(CliEnvironment& environment)
{
    if (environment.outputClosedByReader) {
        return true;
    }
    if (environment.out.flush(); !environment.out) {
        environment.err << writeFailure("Die Standardausgabe") << '\n';
        return false;
    }
    return true;
}

// --help and --version are output too: a full disk behind them is the file class.
int written(CliEnvironment& environment)
{
    return toInt(outputArrived(environment) ? ExitCode::Success : ExitCode::File);
}

} // namespace

int runCli(const std::vector<std::string>& arguments, CliEnvironment& environment)
{
    const CliOptions options = parseCliOptions(arguments);
    if (options.version) {
        environment.out << versionLine("zelvano-cli");
        return written(environment);
    }
    // "help" and "help COMMAND" are --help in other words.
    const bool helpWord = !options.words.empty() && options.words.front() == "help";
    const std::vector<std::string> named(options.words.begin() + (helpWord ? 1 : 0), options.words.end());
    const CommandEntry* command = findCommand(named);
    if (options.help || helpWord) {
        const std::optional<std::string> text = helpText(named);
        if (!text) {
            return usage(environment, "unknown command: " + commandWords(named), nullptr);
        }
        environment.out << *text;
        return written(environment);
    }
    if (!options.error.empty()) {
        return usage(environment, options.error, command);
    }
    if (command == nullptr && named.size() == 1 && isGroup(named.front())) {
        return usage(environment, named.front() + " needs a sub-command", groupText(named.front(), false),
                     named.front());
    }
    if (command == nullptr) {
        return usage(environment,
                     named.empty() ? "no command given" : "unknown command: " + commandWords(named), nullptr);
    }
    if (const std::optional<std::string_view> option = foreignOption(*command, options)) {
        return usage(environment, commandWords(named) + " does not take " + std::string(*option), command);
    }
    const std::size_t wordCount = command->sub.empty() ? 1 : 2;
    const std::size_t operands = options.words.size() - wordCount;
    if (operands < command->minOperands || operands > command->maxOperands) {
        return usage(environment, "wrong number of operands", command);
    }
    // Several drives decide themselves what a stop request means, like the update: a drive that
    // has started to erase runs to its end.
    const bool severalDrives =
        options.watch || severalDrivesAsked(options) || (options.json && command->changesDrive);
    std::optional<tools::ConsoleSelectionOff> selectionOff;
    if (command->longOnTheLine) {
        selectionOff.emplace();
    }
    ExitCode code = options.watch   ? runStation(environment, options)
                    : severalDrives ? runOnSeveralDrives(environment, options)
                                    : command->run(environment, options);
    if (code == ExitCode::Success && !outputArrived(environment)) {
        code = command->changesDrive && !options.dryRun ? ExitCode::OutputLost : ExitCode::File;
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
