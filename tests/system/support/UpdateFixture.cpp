/*
 * Sets up an update test: the firmware file is written first, then startDrive brings up the
 * simulator and builds the rig on its port. The other helpers dereference sim or rig, so they need
 * startDrive before them.
 */
#include "UpdateFixture.h"

namespace zelvano::test {

void UpdateTest::SetUp()
{
    firmwareFile = scratch.write("update.bin", buildFirmwareFile(firmware));
}

void UpdateTest::startDrive(DriveSimulatorOptions options)
{
    sim = std::make_unique<DriveSimulator>(options);
    ASSERT_TRUE(sim->start()) << sim->lastError();
    // Taken before the rig exists, so these hold the drive as it was before any update.
    driveFlash = sim->flash();
    driveEeprom = sim->eeprom();
    rig = std::make_unique<UpdateRig>(sim->slavePath(), scratch.path());
}

FlashImage UpdateTest::cutOffAfterTheFirstErase()
{
    sim->setMode(DriveMode::Bootloader);
    FlashImage cutOff = sim->flash();
    std::fill_n(cutOff.bytes.begin(), kBlockBytes, 0xFF);
    sim->setFlash(cutOff);
    return cutOff;
}

std::vector<std::uint8_t> UpdateTest::bootloaderCommands() const
{
    std::vector<std::uint8_t> commands;
    for (const SimulatedRequest& request : sim->requests()) {
        if (request.mode == DriveMode::Bootloader) {
            commands.push_back(request.command);
        }
    }
    return commands;
}

std::string UpdateTest::callsText() const
{
    std::string text;
    for (const std::string& call : rig->host.texts()) {
        text += call + "\n";
    }
    return text;
}

} // namespace zelvano::test
