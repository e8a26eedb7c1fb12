#pragma once

#include <array>
#include <string_view>

namespace zelvano::text {

// The tool tips of the settings page's two number fields, which also tell their ranges.
inline constexpr const char* kVentilationRange = "Lüftungsdauer kann 1-60 Min. betragen";
inline constexpr const char* kTiltRange = "Die Kippweite kann im Bereich von 50-120mm eingestellt werden";
// The entries of the speed list, by index (the drive's speed value).
inline constexpr std::array<std::string_view, 2> kSpeedEntries = {"schnell", "langsam"};

} // namespace zelvano::text
