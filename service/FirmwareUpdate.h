#pragma once

#include "update/MemoryImages.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "service/Failure.h"
#include "update/StartWordStore.h"

namespace zelvano {

class BootloaderLink;
class ChainCancel;
class Clock;
class DriveConnection;
class DriveExchange;
class PortList;
class SerialPort;
class ServiceHost;
struct DriveLine;
struct UserFolders;

// How an update ended, for callers that report it without a window (exit codes).
enum class UpdateOutcome {
    Cancelled,          // the file dialog, the password dialog or the warning was cancelled
    FileNotFound,       // FailureKind::FileNotFound shown
    FileRefused,        // the unlock section is short or damaged (no message)
    WrongPassword,      // FailureKind::WrongPassword shown
    InvalidFile,        // FailureKind::InvalidFile shown
    OtherProduct,       // FailureKind::OtherProduct shown
    PortError,          // FailureKind::PortError shown
    BootloaderNotFound, // FailureKind::BootloaderNotFound shown
    EepromReadFailed,   // FailureKind::EepromReadFailed shown
    FlashReadFailed,    // FailureKind::FlashReadFailed shown
    StartWordsUnknown,  // FailureKind::StartWordsUnknown shown
    FlashEraseFailed,   // FailureKind::FlashEraseFailed shown
    NotTransferred,     // FailureKind::NotTransferred shown
    Transferred,        // "Firmware wurde erfolgreich übertragen"
    Interrupted,        // stopped from outside before anything was erased (no message)
};

// Where the update looks and writes: the file dialog starts in firmwareFolder, the two HEX dumps
// go to dumpFolder. The drive's start words are kept in stateFolder across program runs (the
// user's state folder; none: only while the program runs).
struct UpdateFolders {
    std::filesystem::path firmwareFolder;
    std::filesystem::path dumpFolder;
    std::optional<std::filesystem::path> stateFolder;
    // Beside the program ("firmware" and the program's folder itself) when that folder can be
    // written; otherwise the user's data folder's "firmware" and the user's state folder, both
    // created here.
    [[nodiscard]] static UpdateFolders forProgram(const std::filesystem::path& programFolder,
                                                  bool programFolderWritable, const UserFolders& user);
    // The same for the running program and the process's environment.
    [[nodiscard]] static UpdateFolders forThisProgram();
};

// A firmware file unlocked and checked: the images to program and how much of each the file held.
struct FirmwareImages {
    FlashImage flash;
    EepromImage eeprom;
    std::size_t flashBytes = 0;
    std::size_t eepromBytes = 0;
};

// The demo firmware of an installed program (share/zelvano/firmware beside the program's bin
// folder), or empty when there is none.
[[nodiscard]] std::filesystem::path installedDemoFirmwareFolder(const std::filesystem::path& programFolder);

// The "Firmware-Update" button: from the choice of the file through the unlocking, the bootloader,
// the carry-over of the drive's own EEPROM cells, erase, write and verify, to the restarted drive
// and a disconnected tool. Every box, status text and progress step goes through the host.
class FirmwareUpdate {
public:
    FirmwareUpdate(const DriveLine& line, BootloaderLink& bootloader, UpdateFolders folders);

    // Until the erase starts, a stop request ends the update with Interrupted and a drive that runs
    // its application again; from the erase on it is refused and the update runs to its end.
    void setCancel(ChainCancel* cancel) { m_cancel = cancel; }

    // The dump files this run wrote whole, in the order written.
    [[nodiscard]] const std::vector<std::filesystem::path>& writtenDumps() const { return m_writtenDumps; }

    // The result of a phase of run: no value goes on with the next phase, a value ends the update.
    using PhaseResult = std::optional<UpdateOutcome>;

    UpdateOutcome run();
    // The two halves of run(), so that several drives get one file read and checked once: the
    // file, its password, its sections, the first dump and the question; then the drive's part,
    // from the bootloader to the restarted drive.
    PhaseResult prepare(FirmwareImages& images);
    UpdateOutcome runPrepared(const FirmwareImages& images);

    // The software version the drive's application answered the probe with; empty when it did
    // not answer (a drive left in its bootloader).
    [[nodiscard]] const std::string& probedVersion() const { return m_probedVersion; }

private:
    struct Work;

    PhaseResult enterBootloader(Work& work);
    PhaseResult carryOverDriveCells(Work& work);
    PhaseResult eraseAndWrite(Work& work);
    UpdateOutcome verifyAndFinish(Work& work);
    [[nodiscard]] std::optional<bool> driveHoldsProductTag();
    [[nodiscard]] bool keepBootloaderJump(std::span<std::uint8_t, 8> startWords);
    [[nodiscard]] std::optional<StartWords> keptStartWords() const;
    bool verifyFlash(const Work& work);
    void writeDump(const char* name, const FirmwareImages& images);
    UpdateOutcome endInBootloader(UpdateOutcome outcome, FailureKind failure);
    [[nodiscard]] bool stopping();
    UpdateOutcome leaveBootloader();
    UpdateOutcome finish(UpdateOutcome outcome);

    Clock& m_clock;
    DriveExchange& m_exchange;
    DriveConnection& m_connection;
    PortList& m_ports;
    ServiceHost& m_host;
    BootloaderLink& m_bootloader;
    UpdateFolders m_folders;
    std::string m_probedVersion;
    ChainCancel* m_cancel = nullptr;
    std::vector<std::filesystem::path> m_writtenDumps;
};

} // namespace zelvano
