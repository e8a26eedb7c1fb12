#include "ConfigFile.h"

#include "TextFormat.h"
#include "pages/model/SettingsModel.h"
#include "pages/model/SettingsTexts.h"
#include "update/WholeFile.h"

#include <filesystem>
#include <vector>

namespace zelvano::cli {
namespace {

// "zelvano-cli config set A B ...": the assignments follow the two command words.
constexpr std::size_t kFirstAssignment = 2;

std::string speedText(int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < text::kSpeedEntries.size()
               ? jsonString(text::kSpeedEntries[static_cast<std::size_t>(index)])
               : std::string("null");
}

std::string member(const char* key, const std::string& value, bool last = false)
{
    return std::string("  ") + jsonString(key) + ": " + value + (last ? "\n" : ",\n");
}

} // namespace

std::string configFileText(SettingsModel& settings)
{
    const SettingsMembers& m = settings.members();
    return "{\n" + member(kSpeedKey, speedText(m.speedIndex)) +
           member(kVentilationKey, std::to_string(m.ventilationMinutes)) +
           member(kTiltKey, std::to_string(m.tiltMillimetres)) +
           member(kSignalsKey, jsonString(hexByte(settings.getSignalFlags())), true) + "}\n";
}

std::string writeConfigFile(const std::string& path, const std::string& text)
{
    const std::string reason = writeWholeFile(std::filesystem::u8path(path), text, Durability::ProgramEnd);
    return reason.empty() ? reason
                          : "Die Konfigurationsdatei " + path + " kann nicht geschrieben werden: " + reason;
}

ConfigSetPlan planConfigSet(const CliOptions& options)
{
    ConfigSetPlan plan;
    const std::vector<std::string> assignments(options.words.begin() + kFirstAssignment, options.words.end());
    ConfigChanges fromFile;
    if (options.fromFile) {
        std::string reason;
        const std::optional<std::string> text =
            readSmallFile(std::filesystem::u8path(*options.fromFile), kLargestConfigFile, reason);
        if (!text) {
            plan.code = ExitCode::File;
            plan.error =
                "Die Konfigurationsdatei " + *options.fromFile + " kann nicht gelesen werden: " + reason;
            return plan;
        }
        ConfigChangesResult parsed = parseConfigFile(*text);
        if (!parsed.error.empty()) {
            plan.code = ExitCode::File;
            plan.error = *options.fromFile + ": not a configuration file: " + parsed.error;
            return plan;
        }
        fromFile = parsed.changes;
        if (assignments.empty()) {
            plan.changes = fromFile;
            return plan;
        }
    }
    ConfigChangesResult parsed = parseConfigChanges(assignments);
    if (!parsed.error.empty()) {
        plan.code = ExitCode::Usage;
        plan.error = std::move(parsed.error);
        return plan;
    }
    plan.changes = overriddenBy(fromFile, parsed.changes);
    return plan;
}

} // namespace zelvano::cli
