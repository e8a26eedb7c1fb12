/*
 * Keeps one table row per end box and compares the window, the port and the drive with it. The row
 * is looked up by the box's text, and every difference is appended as its own problem, so one call
 * can report several.
 */
#include "UpdateEndStates.h"

#include <algorithm>
#include <array>

namespace zelvano::test {
namespace {

// The window and the drive after each way out.
struct EndState {
    const std::string& message;
    const char* status;
    bool portOpen;
    // Only true is checked: a row with false accepts the drive in either mode.
    bool driveInBootloader;
};
const std::array<EndState, 6> kEndStates{{
    {boxes::kNotFound, "Getrennt", true, false},
    {boxes::kEepromRead, "Bootloader...", true, true},
    {boxes::kFlashRead, "Bootloader: Erase Flash", true, true},
    {boxes::kFlashErase, "Bootloader: Erase Flash", true, true},
    {boxes::kNotTransferred, "Getrennt", false, true},
    {boxes::kTransferred, "Getrennt", false, false},
}};

const EndState* endStateOf(const std::string& message)
{
    const auto* end = std::find_if(kEndStates.begin(), kEndStates.end(),
                                   [&message](const EndState& e) { return e.message == message; });
    return end == kEndStates.end() ? nullptr : end;
}

} // namespace

bool isUpdateEndBox(const std::string& message)
{
    return endStateOf(message) != nullptr;
}

void checkEndState(const UpdateRig& rig, const DriveSimulator& sim, const std::string& message,
                   bool deviceGone, std::vector<std::string>& problems)
{
    const EndState* end = endStateOf(message);
    // A text without a row adds no problem, so callers have to reject an unexpected box
    // themselves, for instance with isUpdateEndBox.
    if (end == nullptr) {
        return;
    }
    const RecordingHost& host = rig.host;
    // A line that went away ends the update at once, and the window shows the connection ended.
    const char* status = deviceGone ? "Getrennt" : end->status;
    if (host.status != status) {
        problems.push_back("pane 0 \"" + host.status + "\"");
    }
    // A vanished device overrides the row: after kFlashRead the port is expected open, but closed
    // once the device is gone.
    const bool portOpen = end->portOpen && !deviceGone;
    if (rig.port.isOpen() != portOpen) {
        problems.push_back(portOpen ? "port closed" : "port left open");
    }
    if (host.caption != "Verbinden" || !host.connectEnabled || host.progressVisible ||
        host.driveControlsEnabled || rig.exchange.connected()) {
        problems.push_back("window not in its disconnected end state");
    }
    if (end->driveInBootloader && sim.mode() != DriveMode::Bootloader) {
        problems.push_back("drive left its bootloader");
    }
}

} // namespace zelvano::test
