#pragma once

#include "service/DriveTexts.h"

#include <array>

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
// The detail of a configuration write that failed part way: what the drive holds of it.
inline constexpr const char* kValuesWritten = "Übertragen: ";
inline constexpr const char* kValueUncertain = "Ungewiss, ob übertragen: ";
inline constexpr const char* kValuesNotWritten = "Nicht übertragen: ";
// The configuration's values in the order they are written.
inline constexpr std::array<const char*, 4> kConfigurationValueNames = {"Geschwindigkeit", "Lüftungsdauer",
                                                                        "Kippweite", "Akustische Signale"};

} // namespace zelvano::text
