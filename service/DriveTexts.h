#pragma once

namespace zelvano::text {

// The boxes of a failed exchange with the running drive.
inline constexpr const char* kStatusError = "Fehler bei Übertragung";
inline constexpr const char* kForeignReply = "Drive Antwortet nicht";
inline constexpr const char* kTimeout = "Timeout";
inline constexpr const char* kChecksumError = "falsche Prüfsumme";
inline constexpr const char* kOverflow = "Overflow";

// The connect button's caption and status pane 0 of the disconnected window.
inline constexpr const char* kConnect = "Verbinden";
inline constexpr const char* kDisconnected = "Getrennt";

} // namespace zelvano::text
