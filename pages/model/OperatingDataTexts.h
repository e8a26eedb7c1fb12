#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zelvano {

// Texts and values of the operating-data page, as the drive reports them.

// The name of a drive state; "UNBEKANNT" for a code the drive does not define.
[[nodiscard]] std::string_view stateName(std::uint8_t state);

// The name of the drive's last error; "Keiner" for no error and for every unknown code.
[[nodiscard]] std::string_view errorName(std::uint8_t code);

// The sash position: ">>>>>" and "<<<<<" for the two drive-side markers, else the number.
[[nodiscard]] std::string positionText(std::int8_t position);

inline constexpr std::uint8_t kStateLockedOff = 35; // "VERR_AUS": the drive also wants a slow poll
inline constexpr std::uint32_t kCycleCounterUnset = 0xFFFFFF;
inline constexpr std::uint8_t kErrorUnset = 0xFF;

// An erased counter cell (all 24 bits set) reads as no cycles yet.
[[nodiscard]] constexpr std::uint32_t cycleCounterValue(std::uint32_t raw)
{
    return raw == kCycleCounterUnset ? 0 : raw;
}

// An erased error cell reads as "no error".
[[nodiscard]] constexpr std::uint8_t lastErrorCode(std::uint8_t raw)
{
    return raw == kErrorUnset ? 0 : raw;
}

} // namespace zelvano
