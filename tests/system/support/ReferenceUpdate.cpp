/*
 * Runs one update on a simulator of its own and turns the simulator's request log into numbered
 * slots, then copies the memories and the elapsed time. The success flag is set last, so either
 * early return leaves it false.
 */
#include "ReferenceUpdate.h"

#include "UpdateRig.h"

#include <array>
#include <fstream>

namespace zelvano::test {
namespace {

constexpr std::uint8_t kReadEeprom = 0x05;
constexpr std::uint8_t kWriteEeprom = 0x06;

} // namespace

ReferenceUpdate ReferenceUpdate::run(const std::filesystem::path& scratch)
{
    ReferenceUpdate reference;
    reference.firmware = scratch / "update.bin";
    const std::vector<std::uint8_t> file = testFirmwareFile();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // rig reads it.
    std::ofstream(reference.firmware, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

    DriveSimulator sim;
    if (!sim.start()) {
        return reference;
    }
    UpdateRig rig(sim.slavePath(), scratch);
    if (!rig.run(reference.firmware).done()) {
        return reference;
    }
    std::array<std::uint64_t, 2> counts{};
    bool eepromWritten = false;
    for (const SimulatedRequest& request : sim.requests()) {
        const bool bootloader = request.mode == DriveMode::Bootloader;
        // Each mode counts on its own from 1: two application requests and then a bootloader
        // request get 1, 2, 1.
        const std::uint64_t number = ++counts[bootloader ? 1 : 0];
        eepromWritten = eepromWritten || (bootloader && request.command == kWriteEeprom);
        reference.requests.push_back(
            {request.mode, number, request.command, eepromWritten && request.command == kReadEeprom});
    }
    reference.flash = sim.flash();
    reference.eeprom = sim.eeprom();
    reference.elapsedMs = rig.elapsedMs();
    reference.succeeded = true;
    return reference;
}

} // namespace zelvano::test
