#pragma once

#include "service/Outcome.h"
#include "service/StartWordPolicy.h"
#include "service/UpdateEnds.h"
#include "update/FirmwareImages.h"
#include "update/UpdateDumps.h"
#include "update/UpdateFolders.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zelvano {

class BootloaderLink;
class ChainCancel;
class Clock;
class DriveConnection;
class DriveExchange;
class Notices;
class PortList;
class SerialPort;
class StartWordKeeper;
class UpdateChoices;
class WorkProgress;
struct DriveLine;

// What the update asks of the front end besides the connection's look: its boxes and questions,
// the progress bar, the file and the password.
struct UpdateFront {
    Notices& notices;
    WorkProgress& progress;
    UpdateChoices& choices;
};

// The "Firmware-Update" button: from the choice of the file through the unlocking, the bootloader,
// the carry-over of the drive's own EEPROM cells, erase, write and verify, to the restarted drive
// and a disconnected tool. Every failure box goes out through the connection.
class FirmwareUpdate {
public:
    FirmwareUpdate(const DriveLine& line, const UpdateFront& front, BootloaderLink& bootloader,
                   StartWordKeeper& startWords, UpdateFolders folders);

    // Until the erase starts, a stop request ends the update as interrupted, with a drive that runs
    // its application again; from the erase on it is refused and the update runs to its end.
    void setCancel(ChainCancel* cancel)
    {
        m_cancel = cancel;
        m_ends.setCancel(cancel);
    }

    // The dump files this run wrote whole, in the order written.
    [[nodiscard]] const std::vector<std::filesystem::path>& writtenDumps() const { return m_dumps.written(); }
    // "FILE: why" for each dump that could not be written whole; nothing is left under its name.
    [[nodiscard]] const std::vector<std::string>& lostDumps() const { return m_dumps.lost(); }
    // The box FailureKind::DumpNotWritten when dumps were lost and not yet reported; run() shows it
    // after the update's own result, callers of prepare and runPrepared call it themselves.
    void reportLostDumps();

    // The result of a phase of run: no value goes on with the next phase, a value ends the update.
    using PhaseResult = std::optional<Outcome>;

    Outcome run();
    // The two halves of run(), so that several drives get one file read and checked once: the
    // file, its password, its sections, the first dump and the question; then the drive's part,
    // from the bootloader to the restarted drive.
    PhaseResult prepare(FirmwareImages& images);
    Outcome runPrepared(const FirmwareImages& images);

    // The software version the drive's application answered the probe with; empty when it did
    // not answer (a drive left in its bootloader).
    [[nodiscard]] const std::string& probedVersion() const { return m_probedVersion; }

private:
    struct Work;

    PhaseResult enterBootloader(Work& work);
    PhaseResult carryOverDriveCells(Work& work);
    PhaseResult eraseAndWrite(Work& work);
    Outcome verifyAndFinish(Work& work);
    [[nodiscard]] PhaseResult keepBootloaderJump(std::span<std::uint8_t, 8> startWords);

    SerialPort& m_port;
    Clock& m_clock;
    DriveExchange& m_exchange;
    DriveConnection& m_connection;
    PortList& m_ports;
    UpdateFront m_front;
    BootloaderLink& m_bootloader;
    StartWordKeeper& m_startWords;
    UpdateFolders m_folders;
    UpdateDumps m_dumps;
    StartWordPolicy m_startWordPolicy;
    UpdateEnds m_ends;
    std::string m_probedVersion;
    ChainCancel* m_cancel = nullptr;
};

} // namespace zelvano
