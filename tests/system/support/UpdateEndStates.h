#pragma once

#include "UpdateRig.h"
#include "sim/DriveSimulator.h"

#include <string>
#include <vector>

namespace zelvano::test {

// The boxes that end a firmware update once the drive has been touched.
namespace boxes {
inline const std::string kNotFound = "Bootloader nicht gefunden";
inline const std::string kEepromRead = "EEprom-Read fehlgeschlagen";
inline const std::string kFlashRead = "Flash-Read fehlgeschlagen";
inline const std::string kFlashErase = "Flash-Erase fehlgeschlagen";
inline const std::string kNotTransferred = "Firmware wurde nicht übertragen";
inline const std::string kTransferred = "Firmware wurde erfolgreich übertragen";
} // namespace boxes

// Whether message is one of the boxes above.
[[nodiscard]] bool isUpdateEndBox(const std::string& message);

// Adds to problems every way the window, the port and the drive differ from what the update's last
// box promises. A device that disappeared is released by the port whatever the phase leaves open.
void checkEndState(const UpdateRig& rig, const DriveSimulator& sim, const std::string& message,
                   bool deviceGone, std::vector<std::string>& problems);

} // namespace zelvano::test
