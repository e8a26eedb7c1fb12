#pragma once

#include "frontend/LastHandler.h"

namespace zelvano::tools {

// The exit status of every command-line program of the project: 0, or the class of the first
// failure. The same number means the same thing in each program.
enum class ExitCode : int {
    Success = 0,
    Usage = 2,         // the command line is wrong
    Port = 3,          // no drive port, or it does not open
    Timeout = 4,       // the drive is silent or something else answers
    DriveRefused = 5,  // the drive refused a request, or its reply was garbled
    File = 6,          // a file is missing, damaged or invalid, or cannot be written (output too)
    Password = 7,      // wrong or missing password
    Product = 8,       // the firmware is meant for another product
    Bootloader = 9,    // the bootloader is not found or fails before the write
    Verify = 10,       // the firmware was not transferred (write, verify or EEPROM)
    NotConfirmed = 11, // a question was answered with Cancel (no --yes)
    OutputLost = 12,   // done on the drive, but what the command prints could not be written
    InternalFault = kExitInternalFault, // a fault of the program itself (an exception nothing caught)
    // Stopped by a signal; the process ends with 128 + the signal's number.
    Interrupted = 128,
};

[[nodiscard]] constexpr int toInt(ExitCode code)
{
    return static_cast<int>(code);
}

} // namespace zelvano::tools
