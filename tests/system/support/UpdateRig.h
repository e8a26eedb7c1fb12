#pragma once

#include "TappedPort.h"
#include "link/DevicePort.h"
#include "service/DriveLine.h"
#include "service/FirmwareUpdate.h"
#include "service/PortList.h"
#include "support/CheckedExchange.h"
#include "support/Ended.h"
#include "support/FakeDeviceSource.h"
#include "support/RecordingHost.h"
#include "support/ScaledClock.h"
#include "support/ScratchFolder.h"
#include "update/BootloaderLink.h"
#include "update/FirmwareWriter.h"
#include "update/StartWordKeeper.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zelvano::test {

inline constexpr char16_t kTestPassword[] = u"vexlo";

// Firmware for this product whose every EEPROM cell differs from the simulated drive's, so the
// carry-over shows cell by cell, and whose flash words all differ from the drive's.
[[nodiscard]] FirmwareContents testFirmwareContents();
[[nodiscard]] std::vector<std::uint8_t> testFirmwareFile();

// The update's core as the main dialog wires it, on the product port to a simulated drive (the
// port its name asks for: a pseudo-terminal, or a server's address), on a clock ten times as fast:
// the 5 s time-outs of the bootloader take half a second.
class UpdateRig {
public:
    UpdateRig(const std::string& devicePath, std::filesystem::path dumpFolder);

    // One press of "Firmware-Update": the file, the password and the answer to the last question
    // are scripted; the host keeps what the window would have shown.
    Outcome run(const std::filesystem::path& file, std::u16string password = kTestPassword,
                bool startAnswer = true);
    // The clock's time the last run took.
    [[nodiscard]] std::int64_t elapsedMs() const { return m_elapsedMs; }
    // The clock's time from the last byte the drive sent to the end of the last run.
    [[nodiscard]] std::int64_t msAfterLastInput() const { return m_endMs - port.lastInputMs; }

    ScaledClock clock{kTimeScale};
    DevicePort productPort;
    TappedPort port{productPort, clock};
    RecordingHost host;
    FakeDeviceSource devices;
    CheckedExchange exchange{port, clock, host};
    PortList ports;
    DriveLine line{port, clock, exchange.link(), exchange.connection(), ports};
    UpdateFront front{host, host, host};
    BootloaderLink bootloader;
    StartWordKeeper startWords;
    UpdateFolders folders;

private:
    std::int64_t m_elapsedMs = 0;
    std::int64_t m_endMs = 0;
};

} // namespace zelvano::test
