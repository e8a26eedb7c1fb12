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
    StartWordsNotKept,  // FailureKind::StartWordsNotKept shown; the drive runs its application again
    FlashEraseFailed,   // FailureKind::FlashEraseFailed shown
    NotTransferred,     // FailureKind::NotTransferred shown
    Transferred,        // "Firmware wurde erfolgreich übertragen"
    Interrupted,        // stopped from outside before anything was erased (no message)
};

// What the update does when no copy of the drive's start words can be kept, before the drive is
// touched: a later run could then not finish an update cut off after the erase.
enum class WithoutStartWordCopy {
    Ask,    // a question before the update's warning (the window)
    Refuse, // FailureKind::StartWordsNotKept (the command line without --no-keep-start-words)
    GoOn,   // asked for in advance (--no-keep-start-words)
};

// Where the update looks and writes: the file dialog starts in firmwareFolder, the two HEX dumps
// go to dumpFolder. The drive's start words are kept in stateFolder across program runs (the
// user's state folder; none: only while the program runs).
struct UpdateFolders {
    std::filesystem::path firmwareFolder;
    std::filesystem::path dumpFolder;
    std::optional<std::filesystem::path> stateFolder;
    WithoutStartWordCopy withoutCopy = WithoutStartWordCopy::Ask;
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
    // "FILE: why" for each dump that could not be written whole; nothing is left under its name.
    [[nodiscard]] const std::vector<std::string>& lostDumps() const { return m_lostDumps; }
    // The box FailureKind::DumpNotWritten when dumps were lost and not yet reported; run() shows it
    // after the update's own result, callers of prepare and runPrepared call it themselves.
    void reportLostDumps();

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
    [[nodiscard]] PhaseResult askForStartWordCopy();
    [[nodiscard]] PhaseResult goOnWithoutCopy(const std::string& why);
    [[nodiscard]] std::string whyNoStartWordCopy() const;
    [[nodiscard]] std::string startWordFolderText() const;
    [[nodiscard]] PhaseResult keepBootloaderJump(std::span<std::uint8_t, 8> startWords);
    [[nodiscard]] std::optional<StartWords> keptStartWords(std::string& whyNot) const;
    bool verifyFlash(const Work& work);
    void writeDump(const char* name, const FirmwareImages& images);
    UpdateOutcome endInBootloader(UpdateOutcome outcome, const Failure& failure);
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
    std::vector<std::string> m_lostDumps;
    std::size_t m_reportedDumps = 0;
    // The technician chose to update although no copy of the start words can be kept.
    bool m_goesOnWithoutCopy = false;
};

} // namespace zelvano
