#pragma once

#include "app/core/FirmwareUpdate.h"

#include <optional>
#include <string_view>

namespace zelvano::cli {

// The exit status of zelvano-cli: 0, or the class of the first failure.
enum class ExitCode : int {
    Success = 0,
    Usage = 2,         // the command line is wrong
    Port = 3,          // no drive port, or it does not open
    Timeout = 4,       // the drive is silent or something else answers
    DriveRefused = 5,  // the drive refused a request, or its reply was garbled
    File = 6,          // the firmware file is missing, damaged or invalid
    Password = 7,      // wrong or missing password
    Product = 8,       // the firmware is meant for another product
    Bootloader = 9,    // the bootloader is not found or fails before the write
    Verify = 10,       // the firmware was not transferred (write, verify or EEPROM)
    NotConfirmed = 11, // a question was answered with Cancel (no --yes)
    // Stopped by a signal; the process ends with 128 + the signal's number.
    Interrupted = 128,
};

[[nodiscard]] constexpr int toInt(ExitCode code)
{
    return static_cast<int>(code);
}

// The failure class of a box the core shows; nothing for boxes that report success.
[[nodiscard]] std::optional<ExitCode> exitCodeForMessage(std::string_view text);

// The failure class of an update's end; Cancelled is the caller's to tell apart.
[[nodiscard]] ExitCode exitCodeForOutcome(UpdateOutcome outcome);

} // namespace zelvano::cli
