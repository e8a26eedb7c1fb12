#pragma once

#include "app/MainDialog.h"
#include "app/ScriptedPrompts.h"
#include "app/StatusPanes.h"
#include "sim/DriveSimulator.h"
#include "support/FakeDeviceSource.h"
#include "support/ScaledClock.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zelvano::test {

// The real main dialog, offscreen, connected through --port to a simulated drive on a
// pseudo-terminal. Time runs ten times faster for the dialog, so time-outs take a tenth.
class DialogTest : public ::testing::Test {
protected:
    DialogTest() = default;
    explicit DialogTest(const DriveSimulatorOptions& options) : sim(options) {}

    void SetUp() override;
    void TearDown() override;

    void click(int id);
    void connectDrive();
    [[nodiscard]] QString caption() const;
    [[nodiscard]] QString status() const;
    [[nodiscard]] bool driveControlsEnabled() const;
    [[nodiscard]] bool anyDriveControlEnabled() const;
    // The requests the drive received since the last clearRequests, as hex: "3F", "47 14", "41 32".
    [[nodiscard]] std::vector<std::string> requestsSeen() const;
    // Lets the window's timers and painting run for ms of real time.
    void runEventsFor(int ms);

    // Short travels and ventilations, so the drive's state changes within a test.
    [[nodiscard]] static DriveSimulatorOptions simulatorOptions();

    DriveSimulator sim{simulatorOptions()};
    ScriptedPrompts prompts;
    FakeDeviceSource noDevices;
    ScaledClock clock{kTimeScale};
    std::unique_ptr<MainDialog> dialog;
};

} // namespace zelvano::test
