#pragma once

namespace zelvano::text {

// Captions of the connect button.
inline constexpr const char* kConnect = "Verbinden";
inline constexpr const char* kDisconnect = "Trennen";
// Status-bar pane 0.
inline constexpr const char* kDisconnected = "Getrennt";
inline constexpr const char* kConnected = "Verbunden";
// Boxes of the main dialog.
inline constexpr const char* kPortError = "COM-Port Fehler";
inline constexpr const char* kMasterResetQuestion =
    "Der Antrieb darf während des Resets und der ersten Fahrt nicht eingekuppelt sein";
inline constexpr const char* kConfigurationWritten = "Die Konfiguration wurde erfolgreich übertragen";

} // namespace zelvano::text
