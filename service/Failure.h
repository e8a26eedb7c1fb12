#pragma once

#include "link/LinkResult.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace zelvano {

// Every way an operation of the program can fail, for whatever must tell them apart: the box text
// (failureText), the command line's exit code, a report. Kinds are never told apart by their texts.
enum class FailureKind : std::uint8_t {
    PortNotOpened,      // the chosen device does not open; the system's reason in the detail
    PortError,          // no port could be had for the exchange
    LineLost,           // the port went away while open (unplugged, connection ended); how in the detail
    Timeout,            // the drive did not answer in time
    NotTheDrive,        // the reply was no answer to the command: something else is on the line
    StatusError,        // the drive refused the request with a status
    ChecksumError,      // the reply arrived damaged
    Overflow,           // the reply was longer than the request allows
    FileNotFound,       // the firmware file cannot be opened
    FileRefused,        // its unlock section is short or damaged; the window shows no box for it
    InvalidFile,        // its sections cannot be read
    WrongPassword,      // the password does not unlock it
    OtherProduct,       // the firmware is for another product
    BootloaderNotFound, // no bootloader answered the info request
    EepromReadFailed,   // reading the drive's EEPROM through its bootloader failed
    FlashReadFailed,    // reading the drive's flash through its bootloader failed
    StartWordsUnknown,  // the drive's start words are erased and no copy of them is known
    StartWordsUnusable, // the drive's start words are no whole jump and no copy of one is known
    StartWordsNotKept,  // no copy of the drive's start words can be kept; the folder and why in the detail
    FlashEraseFailed,   // erasing the flash failed
    NotTransferred,     // writing or verifying the firmware failed
    DumpNotWritten,     // a diagnostic dump could not be written whole; each file and why in the detail
};

// Every kind once, for whatever must cover them all (the text and exit-code tables' tests).
// clang-format off
inline constexpr std::array kEveryFailureKind = {
    FailureKind::PortNotOpened,
    FailureKind::PortError,
    FailureKind::LineLost,
    FailureKind::Timeout,
    FailureKind::NotTheDrive,
    FailureKind::StatusError,
    FailureKind::ChecksumError,
    FailureKind::Overflow,
    FailureKind::FileNotFound,
    FailureKind::FileRefused,
    FailureKind::InvalidFile,
    FailureKind::WrongPassword,
    FailureKind::OtherProduct,
    FailureKind::BootloaderNotFound,
    FailureKind::EepromReadFailed,
    FailureKind::FlashReadFailed,
    FailureKind::StartWordsUnknown,
    FailureKind::StartWordsUnusable,
    FailureKind::StartWordsNotKept,
    FailureKind::FlashEraseFailed,
    FailureKind::NotTransferred,
    FailureKind::DumpNotWritten,
};
// clang-format on

// One failure as it reaches a front end: its kind, the drive's status for a refusal, what the line
// gave where an exchange failed (a time-out and a damaged reply alike end a bootloader phase), and
// the system's reason or a hint where there is one. A line lost during a phase keeps that phase's
// box: phase is the kind the phase reports its failures as.
struct Failure {
    FailureKind kind = FailureKind::NotTransferred;
    std::string detail = {};
    std::uint8_t status = 0;
    LinkResult cause = LinkResult::Ok;
    std::optional<FailureKind> phase = {};
};

// The program's own box text for a kind of failure: the one table of them.
[[nodiscard]] const char* failureText(FailureKind kind);
// The text of the failure's box: its phase's for a line lost during one, else its kind's.
[[nodiscard]] const char* failureText(const Failure& failure);

// The kind's name for programs that read the results, free of any language ("line-lost"): the one
// table of them.
[[nodiscard]] const char* failureName(FailureKind kind);

// A lost line as the failure of the phase that reports its failures as phase, the port's reason
// as the detail.
[[nodiscard]] Failure lineLostDuring(FailureKind phase, std::string reason);

// The failure an exchange's result stands for; none for Ok, Rejected and Cancelled, whose box, if
// any, has been shown or is none.
[[nodiscard]] std::optional<Failure> failureOfExchange(LinkResult result, std::uint8_t status);

} // namespace zelvano
