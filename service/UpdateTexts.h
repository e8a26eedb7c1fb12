#pragma once

namespace zelvano::text {

// Boxes of the firmware update.
inline constexpr const char* kFileNotFound = "Firmwaredatei nicht gefunden";
inline constexpr const char* kWrongPassword = "Ungültiges Passwort";
inline constexpr const char* kInvalidFile = "ungültige Firmwaredatei";
inline constexpr const char* kOtherProduct = "Die Firmware ist nicht für Vexlo Drive bestimmt";
inline constexpr const char* kStartQuestion =
    "Firmware-File ist gültig, Firmware Update starten\n\nSCHALTEN SIE DAS GERÄT NICHT AUS, BIS DER VORGANG "
    "BEENDET IST !";
inline constexpr const char* kBootloaderNotFound = "Bootloader nicht gefunden";
// Why, under kBootloaderNotFound, when the drive hangs on a raw TCP port.
inline constexpr const char* kBootloaderNotFoundRawPort =
    "Der Port ist ein roher TCP-Port (socket://): er sendet keinen Break, der Bootloader ist nur über die "
    "Neustart-Anfrage an die laufende Firmware zu erreichen. Spricht der Server RFC 2217, dann rfc2217:// "
    "verwenden.";
inline constexpr const char* kEepromReadFailed = "EEprom-Read fehlgeschlagen";
inline constexpr const char* kFlashReadFailed = "Flash-Read fehlgeschlagen";
inline constexpr const char* kStartWordsUnknown =
    "Startwörter des Geräts gelöscht, keine Kopie bekannt\n\nEin unterbrochenes Update hat die ersten "
    "Programmwörter gelöscht, und für diesen Bootloader ist auf diesem PC keine Kopie gespeichert. Es wurde "
    "nichts gelöscht. Wiederholen Sie das Update an dem PC und mit dem Benutzer, mit dem es unterbrochen "
    "wurde, oder lassen Sie das Gerät vom Service neu programmieren.";
// Why the erased words cannot be put back, under kStartWordsUnknown: before and after the count.
inline constexpr const char* kSeveralStartWordCopiesBefore = "Für diesen Bootloader sind ";
inline constexpr const char* kSeveralStartWordCopiesAfter =
    " verschiedene Kopien gespeichert (von Geräten mit demselben Bootloader); welche zu diesem Gerät gehört, "
    "ist nicht bekannt.";
inline constexpr const char* kUnusableStartWordCopy = "Nicht verwendbare Kopie: ";
inline constexpr const char* kStartWordsNotKept = "Die Startwörter des Geräts können nicht gesichert werden";
// The question before the update's warning when no copy can be kept: kStartWordsNotKept, the
// folder and why, then this.
inline constexpr const char* kStartWordsNotKeptFolder = "Ordner: ";
inline constexpr const char* kStartWordsNotKeptReason = "Grund: ";
inline constexpr const char* kStartWordsNotKeptQuestion =
    "Wird das Update unterbrochen, nachdem der Flash gelöscht wurde, kann es kein späterer Lauf zu Ende "
    "führen, und das Gerät bleibt im Bootloader.\n\nUpdate trotzdem starten?";
inline constexpr const char* kNoStateFolder = "(keiner)";
inline constexpr const char* kNoStateFolderReason =
    "Kein Benutzerordner bekannt: HOME (Windows: LOCALAPPDATA) ist nicht gesetzt.";
inline constexpr const char* kFlashEraseFailed = "Flash-Erase fehlgeschlagen";
inline constexpr const char* kNotTransferred = "Firmware wurde nicht übertragen";
inline constexpr const char* kTransferred = "Firmware wurde erfolgreich übertragen";
inline constexpr const char* kDumpNotWritten = "Diagnosedatei nicht vollständig geschrieben";

// Status-bar pane 0 during the update.
inline constexpr const char* kStatusBootloader = "Bootloader...";
inline constexpr const char* kStatusErase = "Bootloader: Erase Flash";
inline constexpr const char* kStatusWrite = "Bootloader: Write Flash";
inline constexpr const char* kStatusVerifyFailed = "Bootloader: Verify Fehlgeschlagen";
inline constexpr const char* kStatusWriteEeprom = "Bootloader: Write EEPROM";
inline constexpr const char* kStatusOk = "Bootloader: OK";

// The folder beside the program where the file dialog starts.
inline constexpr const char* kFirmwareFolderName = "firmware";

} // namespace zelvano::text
