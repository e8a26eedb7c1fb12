#include "ConfigDryRun.h"

#include "CliSession.h"
#include "ConfigChanges.h"
#include "TextFormat.h"
#include "pages/model/SettingsModel.h"
#include "pages/model/SettingsTexts.h"

#include <string>

namespace zelvano::cli {
namespace {

constexpr const char* kNothingChanges = "keine Änderung";

std::string speedText(int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < text::kSpeedEntries.size()
               ? std::string(text::kSpeedEntries[static_cast<std::size_t>(index)])
               : std::string("-");
}

} // namespace

ConfigValues configValuesOf(SettingsModel& settings)
{
    const SettingsMembers& m = settings.members();
    return {m.speedIndex, m.ventilationMinutes, m.tiltMillimetres, settings.getSignalFlags()};
}

void printConfigDifferences(std::ostream& out, const ConfigValues& before, const ConfigValues& after)
{
    struct Line {
        const char* key;
        std::string before;
        std::string after;
    };
    const Line lines[] = {
        {kSpeedKey, speedText(before.speedIndex), speedText(after.speedIndex)},
        {kVentilationKey, std::to_string(before.ventilationMinutes),
         std::to_string(after.ventilationMinutes)},
        {kTiltKey, std::to_string(before.tiltMillimetres), std::to_string(after.tiltMillimetres)},
        {kSignalsKey, hexByte(before.signalFlags), hexByte(after.signalFlags)},
    };
    bool any = false;
    for (const Line& line : lines) {
        if (line.before != line.after) {
            out << line.key << ": " << line.before << " -> " << line.after << '\n';
            any = true;
        }
    }
    if (!any) {
        out << kNothingChanges << '\n';
    }
}

ExitCode setConfiguration(CliSession& session, const ConfigChanges& changes, bool dryRun, std::ostream& out)
{
    const ConfigValues before = configValuesOf(session.settings());
    applyConfigChanges(changes, session.settings());
    if (dryRun) {
        printConfigDifferences(out, before, configValuesOf(session.settings()));
        return session.result();
    }
    return session.session().writeConfiguration().done() ? session.result()
                                                         : session.result(ExitCode::DriveRefused);
}

} // namespace zelvano::cli
