#pragma once

#include "ExitCodes.h"

#include <optional>
#include <string>
#include <vector>

namespace zelvano::cli {

// How one drive of a run ended, for the summary and the record.
struct DriveReport {
    std::string device;
    // Empty when unknown.
    std::string serialNumber;
    std::string versionBefore;
    std::string versionAfter;
    ExitCode exitCode = ExitCode::Success;
    // The signal that stopped the drive; 0 when none did.
    int stopSignal = 0;
    // The box that decided the result, or what a success says.
    std::string result;
    // The result's language-free name ("line-lost"); empty for a success.
    std::string failure;
    // The dump files the drive's update wrote whole.
    std::vector<std::string> dumps;
    double seconds = 0;
    // The command's own output for this drive (the configuration, the end positions).
    std::string output;
    // output is one JSON object (config get --json).
    bool outputIsJson = false;
    // Bootloader requests tried again (a firmware update); none for the other commands.
    std::optional<int> retries;
};

// What the whole run did, the same for every drive.
struct RunOperation {
    // The command words without the firmware file: "firmware update", "config set speed=langsam".
    std::string name;
    // The firmware file's name and SHA-256 in hex; empty for commands without one.
    std::string firmwareFile;
    std::string firmwareSha256;
    // The computer the run was made on.
    std::string host;
};

// The drive's exit code as a process reports it: 128 + the signal for a drive stopped by one.
[[nodiscard]] int exitStatus(const DriveReport& report);

// Seconds with two decimals: "17.04".
[[nodiscard]] std::string secondsText(double seconds);

} // namespace zelvano::cli
