#pragma once

#include "CliEnvironment.h"
#include "CliOptions.h"
#include "DriveTargets.h"
#include "ExitCodes.h"
#include "MultiDrive.h"
#include "service/FirmwareUpdate.h"

#include <string>
#include <vector>

namespace zelvano::cli {

// The SHA-256 of the file's bytes in hex; empty when it cannot be read or is no regular file.
[[nodiscard]] std::string fileSha256(const std::string& path);

// The firmware file, read, unlocked and checked once for every drive of a run.
struct PreparedFirmware {
    FirmwareImages images;
    std::string fileName;
    std::string sha256;
    // The file's own dump could not be written whole (reported once, when it was lost).
    bool lostADump = false;
};

// The update's part before the drive, once: the file, its password (asked once), its sections,
// the first dump and the question (answered once). Success when the drives may be programmed.
[[nodiscard]] ExitCode prepareFirmware(CliEnvironment& environment, const CliOptions& options,
                                       PreparedFirmware& firmware);

// The folders asked for by --dump-dir (and one per drive below it for several drives), made before
// any drive is touched; File, with the reason on err, when one cannot be made.
[[nodiscard]] ExitCode prepareDumpFolders(CliEnvironment& environment, const CliOptions& options,
                                          const std::vector<DriveTarget>& drives);

// The update's part on one drive, from the probe to the restarted drive, then one identify of the
// new application for the version after. With folderPerDrive the drive's patched dump goes to a
// folder of its own below the dump folder, so drives never write one file at once.
[[nodiscard]] DriveJob firmwareUpdateJob(CliEnvironment& environment, const CliOptions& options,
                                         const PreparedFirmware& firmware, bool folderPerDrive);

} // namespace zelvano::cli
