#include "ConfigReport.h"

#include "CliOperatingData.h"
#include "TextFormat.h"
#include "pages/model/OperatingDataTexts.h"
#include "pages/model/SettingsModel.h"
#include "pages/model/SettingsTexts.h"
#include "pages/model/SignalBits.h"

#include <array>
#include <cstdio>
#include <string>

namespace zelvano::cli {
namespace {

// The speed list's entry; empty when the list has no selection.
std::string speedText(int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < text::kSpeedEntries.size()
               ? std::string(text::kSpeedEntries[static_cast<std::size_t>(index)])
               : std::string();
}

} // namespace

void printConfiguration(std::ostream& out, SettingsModel& settings, const CliOperatingData& data)
{
    const SettingsMembers& m = settings.members();
    const OperatingValues& v = data.values();
    out << "Software-Version: " << plainDriveText(m.softwareVersion) << '\n'
        << "Geschwindigkeit: " << speedText(m.speedIndex) << '\n'
        << "Lüftungsdauer: " << m.ventilationMinutes
        << (m.ventilationMinutes == 1 ? " Minute\n" : " Minuten\n") << "Kippweite: " << m.tiltMillimetres
        << " mm\n"
        << "Akustische Signale: " << hexByte(settings.getSignalFlags()) << '\n';
    for (const SignalBit& signal : signalBitTable) {
        out << "  [" << (m.signalChecks[static_cast<std::size_t>(signal.bit)] ? 'x' : ' ') << "] "
            << signal.caption << (signal.visible ? "" : " (hidden)") << '\n';
    }
    out << "Endlage Zu: " << int{v.endPositionClosed} << '\n'
        << "Endlage Auf: " << int{v.endPositionOpen} << '\n'
        << "Zyklenzähler: " << v.cycleCounter << '\n'
        << "Letzter Fehler: " << errorName(v.lastError) << '\n'
        << "Strombegrenzung: " << data.currentLimit() << " mA\n";
}

void printConfigurationJson(std::ostream& out, SettingsModel& settings, const CliOperatingData& data,
                            ConfigJson form)
{
    const SettingsMembers& m = settings.members();
    const OperatingValues& v = data.values();
    const std::string speed = speedText(m.speedIndex);
    out << "{\"softwareVersion\": " << jsonDriveText(m.softwareVersion)
        << ", \"speed\": " << (speed.empty() ? "null" : jsonString(speed))
        << ", \"ventilationMinutes\": " << m.ventilationMinutes
        << ", \"tiltMillimetres\": " << m.tiltMillimetres
        << ", \"signalFlags\": " << jsonString(hexByte(settings.getSignalFlags())) << ", \"signals\": {";
    const char* separator = "";
    for (const SignalBit& signal : signalBitTable) {
        out << separator << jsonString(signal.caption) << ": "
            << (m.signalChecks[static_cast<std::size_t>(signal.bit)] ? "true" : "false");
        separator = ", ";
    }
    out << "}, \"endPositionClosed\": " << int{v.endPositionClosed}
        << ", \"endPositionOpen\": " << int{v.endPositionOpen} << ", \"cycleCounter\": " << v.cycleCounter
        << ", \"lastError\": " << jsonString(errorName(v.lastError))
        << ", \"currentLimitMilliamps\": " << data.currentLimit()
        << (form == ConfigJson::Alone ? ", \"failure\": null}\n" : "}\n");
}

} // namespace zelvano::cli
