#include "ReferenceUpdate.h"

#include "UpdateRig.h"

#include <array>
#include <fstream>

namespace zelvano::test {

ReferenceUpdate ReferenceUpdate::run(const std::filesystem::path& scratch)
{
    ReferenceUpdate reference;
    reference.firmware = scratch / "update.bin";
    const std::vector<std::uint8_t> file = testFirmwareFile();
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
    for (const SimulatedRequest& request : sim.requests()) {
        const std::uint64_t number = ++counts[request.mode == DriveMode::Application ? 0 : 1];
        reference.requests.push_back({request.mode, number, request.command});
    }
    reference.flash = sim.flash();
    reference.eeprom = sim.eeprom();
    reference.elapsedMs = rig.elapsedMs();
    reference.succeeded = true;
    return reference;
}

} // namespace zelvano::test
