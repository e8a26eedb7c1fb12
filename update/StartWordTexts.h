#pragma once

namespace zelvano::text {

// Why the erased words cannot be put back, under the box that says they are unknown: before and after the
// count.
inline constexpr const char* kSeveralStartWordCopiesBefore = "Für diesen Bootloader sind ";
inline constexpr const char* kSeveralStartWordCopiesAfter =
    " verschiedene Kopien gespeichert (von Geräten mit demselben Bootloader); welche zu diesem Gerät gehört, "
    "ist nicht bekannt.";
inline constexpr const char* kUnusableStartWordCopy = "Nicht verwendbare Kopie: ";
inline constexpr const char* kNoStateFolder = "(keiner)";
inline constexpr const char* kNoStateFolderReason =
    "Kein Benutzerordner bekannt: HOME (Windows: LOCALAPPDATA) ist nicht gesetzt.";

} // namespace zelvano::text
