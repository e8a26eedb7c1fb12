#pragma once

#include "service/DriveTexts.h"

namespace zelvano::text {

// The connect button's caption and status pane 0 of the connected window.
inline constexpr const char* kDisconnect = "Trennen";
inline constexpr const char* kConnected = "Verbunden";
// Boxes of the main dialog.
inline constexpr const char* kPortError = "COM-Port Fehler";
// A lost line outside any phase; within one the phase's own box stands.
inline constexpr const char* kLineLost = "Verbindung zum Antrieb verloren";
inline constexpr const char* kMasterResetQuestion =
    "Der Antrieb darf während des Resets und der ersten Fahrt nicht eingekuppelt sein";
inline constexpr const char* kConfigurationWritten = "Die Konfiguration wurde erfolgreich übertragen";

} // namespace zelvano::text
