/*
 * Turns the drive's numeric codes into display texts. States and errors share one table search
 * that falls back to a fixed text when no row matches, while positions are compared with two
 * marker values before being printed as numbers. Nothing here keeps state between calls.
 */
#include "OperatingDataTexts.h"

#include <algorithm>
#include <array>

namespace zelvano {
namespace {

// The name is a view, so it must point to text that outlives the table, as the string literals
// below do.
struct CodeName {
    std::uint8_t code;
    std::string_view name;
};

constexpr std::string_view kUnknownState = "UNBEKANNT";
constexpr std::string_view kNoError = "Keiner";
constexpr std::int8_t kOpeningMarker = -100;
constexpr std::int8_t kClosingMarker = -110;

// The array's size follows from its rows, so a new state needs just a new row. Row order is free,
// because the search is linear; with a duplicate code the first row would win. 0x23 is the state
// the header calls kStateLockedOff (35).
constexpr std::array kStateNames = {
    CodeName{0x00, "INIT"},
    CodeName{0x10, "NOTAUS"},
    CodeName{0x20, "VERRIEGELN"},
    CodeName{0x21, "VERR_PAUSE"},
    CodeName{0x22, "VERR_REVERS"},
    CodeName{0x23, "VERR_AUS"},
    CodeName{0x28, "VERR_NOTAUS_PAUSE"},
    CodeName{0x29, "VERR_NOTAUS_REVERS"},
    CodeName{0x2A, "VERR_NOTAUS"},
    CodeName{0x30, "ENTRIEGELN"},
    CodeName{0x38, "ENTR_NOTAUS_PAUSE"},
    CodeName{0x39, "ENTR_NOTAUS_REVERS"},
    CodeName{0x3A, "ENTR_NOTAUS"},
    CodeName{0x40, "ZU_KIPPEN"},
    CodeName{0x48, "ZU_KIPP_NOTAUS_PAUSE_1"},
    CodeName{0x49, "ZU_KIPP_NOTAUS_AUF"},
    CodeName{0x4A, "ZU_KIPP_NOTAUS_PAUSE_2"},
    CodeName{0x4B, "ZU_KIPP_NOTAUS_REVERS"},
    CodeName{0x4C, "ZU_KIPP_NOTAUS"},
    CodeName{0x50, "AUF_KIPPEN"},
    CodeName{0x51, "AUF_KIPP_PAUSE"},
    CodeName{0x52, "AUF_KIPP_REVERS"},
    CodeName{0x53, "AUF_KIPP_AUS"},
    CodeName{0x58, "AUF_KIPP_NOTAUS_PAUSE"},
    CodeName{0x59, "AUF_KIPP_NOTAUS_REVERS"},
    CodeName{0x5A, "AUF_KIPP_NOTAUS"},
    CodeName{0x80, "KALIBRIERUNG_AUF_START"},
    CodeName{0x81, "KALIBRIERUNG_AUF"},
    CodeName{0x82, "KALIBRIERUNG_PAUSE"},
    CodeName{0x83, "KALIBRIERUNG_ZU_START"},
    CodeName{0x84, "KALIBRIERUNG_ZU"},
};

// Codes without a row, such as 0 or 11, come out as kNoError.
constexpr std::array kErrorNames = {
    CodeName{4, "ERROR_NR_VDD"},      CodeName{5, "INIT"},           CodeName{6, "ERROR_NR_RAM"},
    CodeName{7, "ERROR_NR_ABSCHALT"}, CodeName{8, "Kein Strom"},     CodeName{9, "Timeout"},
    CodeName{10, "Strombegrenzung"},  CodeName{12, "Unterspannung"}, CodeName{13, "Kein Referenzmagnet"},
};

// N is deduced from the table, which lets both tables use this function despite their different
// lengths.
template <std::size_t N>
std::string_view lookUp(const std::array<CodeName, N>& table, std::uint8_t code, std::string_view fallback)
{
    const auto* entry =
        std::find_if(table.begin(), table.end(), [code](const CodeName& row) { return row.code == code; });
    return entry == table.end() ? fallback : entry->name;
}

} // namespace

std::string_view stateName(std::uint8_t state)
{
    return lookUp(kStateNames, state, kUnknownState);
}

std::string_view errorName(std::uint8_t code)
{
    // An erased cell, 0xFF, is first mapped to 0, which has no row and so ends at the fallback.
    return lookUp(kErrorNames, lastErrorCode(code), kNoError);
}

std::string positionText(std::int8_t position)
{
    if (position == kOpeningMarker) {
        return ">>>>>";
    }
    if (position == kClosingMarker) {
        return "<<<<<";
    }
    // The 8-bit value is promoted to int here, so -5 prints as "-5" and not as a character.
    return std::to_string(position);
}

} // namespace zelvano
