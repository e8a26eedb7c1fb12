/*
 * Words the message for a port that failed to open: the reason selects a table row, and the device
 * name goes between that row's two pieces of text.
 */
#include "link/PortOpenText.h"

#include <algorithm>
#include <iterator>

namespace zelvano {
namespace {

// Either piece may be empty but not null, as both are joined to a std::string.
struct ReasonText {
    PortOpenReason reason;
    const char* before;
    const char* after;
};

constexpr ReasonText kReasonTexts[] = {
    {PortOpenReason::Missing, "Das Gerät ",
     " gibt es nicht: Der Adapter ist nicht angeschlossen, oder der Name ist falsch."},
    {PortOpenReason::Busy, "Der Port ",
     " ist von einem anderen Programm belegt. Beenden Sie es und versuchen Sie es erneut."},
    {PortOpenReason::NoPermission, "Keine Zugriffsrechte auf ",
     ". Unter Linux: Benutzer in die Gruppe \"dialout\" aufnehmen (sudo usermod -aG dialout BENUTZER) und "
     "neu "
     "anmelden."},
    {PortOpenReason::NotSerial, "", " ist kein serieller Port."},
};

} // namespace

std::string openFailureText(PortOpenReason reason, const std::string& device, const std::string& systemText)
{
    const auto* text = std::find_if(std::begin(kReasonTexts), std::end(kReasonTexts),
                                    [&](const ReasonText& t) { return t.reason == reason; });
    // PortOpenReason::Other has no row and ends here, as would a new reason added without one; the
    // result then reads like "COM3: " plus the system's words.
    if (text == std::end(kReasonTexts)) {
        return device + ": " + systemText;
    }
    return text->before + device + text->after;
}

} // namespace zelvano
