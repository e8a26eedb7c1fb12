#include "CliRun.h"

#include "Commands.h"
#include "DriveTargets.h"
#include "HelpTexts.h"
#include "MultiDriveCommands.h"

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
};

constexpr std::size_t kAny = 64;

constexpr std::array kCommands = {
    CommandEntry{"ports", "", 0, 0, runPorts, help::kPorts},
    CommandEntry{"identify", "", 0, 0, runIdentify, help::kIdentify},
    CommandEntry{"config", "get", 0, 0, runConfigGet, help::kConfigGet},
    CommandEntry{"config", "set", 0, kAny, runConfigSet, help::kConfigSet},
    CommandEntry{"action", "", 1, 1, runAction, help::kAction},
    CommandEntry{"monitor", "", 0, 0, runMonitor, help::kMonitor},
    CommandEntry{"firmware", "check", 1, 1, runFirmwareCheck, help::kFirmwareCheck},
    CommandEntry{"firmware", "update", 1, 1, runFirmwareUpdate, help::kFirmwareUpdate},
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

int usage(CliEnvironment& environment, const std::string& error, std::string_view help)
{
    environment.err << error << '\n' << help;
    return toInt(ExitCode::Usage);
}

} // namespace

int runCli(const std::vector<std::string>& arguments, CliEnvironment& environment)
{
    const CliOptions options = parseCliOptions(arguments);
    const CommandEntry* command = findCommand(options.words);
    const std::string_view help = command != nullptr ? command->help : help::kOverview;
    if (options.help) {
        environment.out << help;
        return toInt(ExitCode::Success);
    }
    if (!options.error.empty()) {
        return usage(environment, options.error, help);
    }
    if (command == nullptr) {
        return usage(environment, options.words.empty() ? "no command given" : "unknown command", help);
    }
    const std::size_t commandWords = command->sub.empty() ? 1 : 2;
    const std::size_t operands = options.words.size() - commandWords;
    if (operands < command->minOperands || operands > command->maxOperands) {
        return usage(environment, "wrong number of operands", help);
    }
    if (severalDrivesAsked(options)) {
        return toInt(runOnSeveralDrives(environment, options));
    }
    return toInt(command->run(environment, options));
}

} // namespace zelvano::cli
