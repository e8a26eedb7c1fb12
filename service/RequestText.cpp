#include "service/RequestText.h"

#include "link/DriveCommands.h"

#include <array>
#include <cstdio>
#include <utility>

namespace zelvano {
namespace {

// The exchange's last command before any frame was sent.
constexpr std::uint8_t kNoCommand = 0;

constexpr std::array kParameterNames = {
    std::pair{parameter::Speed, "Geschwindigkeit"},
    std::pair{parameter::VentilationDuration, "Lüftungsdauer"},
    std::pair{parameter::TiltWidth, "Kippweite"},
    std::pair{parameter::AcousticSignals, "Akustische Signale"},
    std::pair{parameter::ConnectCheck, "Verbindungsprüfung"},
    std::pair{parameter::EndPositionClosed, "Endlage Zu"},
    std::pair{parameter::EndPositionOpen, "Endlage Auf"},
    std::pair{parameter::LastError, "Letzter Fehler"},
    std::pair{parameter::CycleCounter, "Zyklenzähler"},
    std::pair{parameter::OperatingData, "Betriebsdaten"},
    std::pair{parameter::CurrentLimit, "Strombegrenzung"},
};

std::string hexByte(std::uint8_t value)
{
    std::array<char, 5> text{};
    std::snprintf(text.data(), text.size(), "0x%02X", static_cast<unsigned>(value));
    return text.data();
}

std::string parameterText(std::uint8_t number)
{
    for (const auto& [known, name] : kParameterNames) {
        if (known == number) {
            return "Parameter " + hexByte(number) + " (" + name + ")";
        }
    }
    return "Parameter " + hexByte(number);
}

} // namespace

std::string requestText(std::uint8_t command, std::uint8_t argument)
{
    switch (command) {
    case command::Identify:
        return "die Kennung";
    case command::Action:
        return "die Aktion " + hexByte(argument);
    case command::EndConnection:
        return "das Verbindungsende";
    case command::GetParameter:
        return "das Lesen von " + parameterText(argument);
    case command::SetParameter: {
        const bool known = argument >= parameter::kWriteOffset;
        return "das Schreiben von " +
               (known ? parameterText(static_cast<std::uint8_t>(argument - parameter::kWriteOffset))
                      : "Parameter " + hexByte(argument)) +
               " (Nummer " + hexByte(argument) + ")";
    }
    default:
        return "den Befehl " + hexByte(command);
    }
}

std::string refusedText(std::uint8_t command, std::uint8_t argument, std::uint8_t status)
{
    if (command == kNoCommand) {
        return {};
    }
    return "Der Antrieb lehnt " + requestText(command, argument) + " ab (Status " +
           std::to_string(static_cast<unsigned>(status)) + ").";
}

std::string damagedReplyText(std::uint8_t command, std::uint8_t argument)
{
    if (command == kNoCommand) {
        return {};
    }
    return "Die Antwort auf " + requestText(command, argument) +
           " kam beschädigt an: Die Leitung ist gestört oder zu lang.";
}

std::string overlongReplyText(std::uint8_t command, std::uint8_t argument)
{
    if (command == kNoCommand) {
        return {};
    }
    return "Die Antwort auf " + requestText(command, argument) +
           " ist länger als erlaubt: Ein anderes Gerät oder eine andere Firmware antwortet.";
}

} // namespace zelvano
