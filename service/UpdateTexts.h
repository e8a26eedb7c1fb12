#pragma once

#include "update/StartWordTexts.h"

namespace zelvano::text {

// Boxes of the firmware update.
inline constexpr const char* kFileNotFound = "Firmwaredatei nicht gefunden";
// What the command line says when the unlock section fails; the window shows no box then.
inline constexpr const char* kUnlockSectionDamaged = "Freischaltblock beschädigt";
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
inline constexpr const char* kStartWordsUnusable =
    "Startwörter des Geräts unbrauchbar, keine Kopie bekannt\n\nDie ersten Programmwörter des Geräts sind "
    "kein "
    "vollständiger Sprung in den Bootloader, und für diesen Bootloader ist auf diesem PC keine verwendbare "
    "Kopie "
    "gespeichert. Es wurde nichts gelöscht. Wiederholen Sie das Update an dem PC und mit dem Benutzer, mit "
    "dem "
    "das Gerät zuletzt aktualisiert wurde, oder lassen Sie das Gerät vom Service neu programmieren.";
// The detail under kStartWordsUnusable and the question before a copy replaces such words: what was
// read, then its form in parentheses.
inline constexpr const char* kStartWordsRead = "Gelesen: ";
inline constexpr const char* kStartWordsReplacedBefore = "Die Startwörter des Geräts (";
inline constexpr const char* kStartWordsReplacedMiddle =
    ") sind kein vollständiger Sprung in den Bootloader (";
inline constexpr const char* kStartWordsReplacedCopy =
    ").\nZurückgeschrieben wird die für diesen Bootloader gespeicherte Kopie ";
inline constexpr const char* kStartWordsReplacedQuestion = ".\n\nUpdate fortsetzen?";
inline constexpr const char* kStartWordsNotKept = "Die Startwörter des Geräts können nicht gesichert werden";
// The question before the update's warning when no copy can be kept: kStartWordsNotKept, the
// folder and why, then this.
inline constexpr const char* kStartWordsNotKeptFolder = "Ordner: ";
inline constexpr const char* kStartWordsNotKeptReason = "Grund: ";
inline constexpr const char* kStartWordsNotKeptQuestion =
    "Wird das Update unterbrochen, nachdem der Flash gelöscht wurde, kann es kein späterer Lauf zu Ende "
    "führen, und das Gerät bleibt im Bootloader.\n\nUpdate trotzdem starten?";
inline constexpr const char* kFlashEraseFailed = "Flash-Erase fehlgeschlagen";
inline constexpr const char* kNotTransferred = "Firmware wurde nicht übertragen";
inline constexpr const char* kTransferred = "Firmware wurde erfolgreich übertragen";
inline constexpr const char* kDumpNotWritten = "Diagnosedatei nicht vollständig geschrieben";

// The second lines of the update's boxes that do not say themselves what became of the drive.
inline constexpr const char* kStaysInBootloader =
    "Der Antrieb bleibt in seinem Bootloader; das nächste \"Firmware-Update\" stellt ihn wieder her.";
inline constexpr const char* kVerifyMismatch =
    "Die Prüfsummen des Antriebs stimmen nicht mit der geschriebenen Firmware überein.";
inline constexpr const char* kFlashNotWritten = "Der Flash konnte nicht vollständig geschrieben werden.";
inline constexpr const char* kEepromNotWritten = "Das EEPROM konnte nicht geschrieben werden.";
// The EEPROM read back after its write: it differs from the image, or it could not be read.
inline constexpr const char* kEepromDiffers =
    "Das EEPROM enthält nach dem Schreiben andere Werte als die Firmware.";
inline constexpr const char* kEepromNotReadBack =
    "Das EEPROM konnte nach dem Schreiben nicht gelesen werden.";

// Status-bar pane 0 during the update.
inline constexpr const char* kStatusBootloader = "Bootloader...";
inline constexpr const char* kStatusErase = "Bootloader: Erase Flash";
inline constexpr const char* kStatusWrite = "Bootloader: Write Flash";
inline constexpr const char* kStatusVerifyFailed = "Bootloader: Verify Fehlgeschlagen";
inline constexpr const char* kStatusWriteEeprom = "Bootloader: Write EEPROM";
inline constexpr const char* kStatusOk = "Bootloader: OK";

} // namespace zelvano::text
