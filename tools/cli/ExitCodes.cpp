#include "ExitCodes.h"

#include <array>
#include <utility>

namespace zelvano::cli {
namespace {

constexpr std::array kFailureClasses = {
    std::pair{FailureKind::PortNotOpened, ExitCode::Port},
    std::pair{FailureKind::PortError, ExitCode::Port},
    std::pair{FailureKind::Timeout, ExitCode::Timeout},
    std::pair{FailureKind::NotTheDrive, ExitCode::Timeout},
    std::pair{FailureKind::StatusError, ExitCode::DriveRefused},
    std::pair{FailureKind::ChecksumError, ExitCode::DriveRefused},
    std::pair{FailureKind::Overflow, ExitCode::DriveRefused},
    std::pair{FailureKind::FileNotFound, ExitCode::File},
    std::pair{FailureKind::InvalidFile, ExitCode::File},
    std::pair{FailureKind::WrongPassword, ExitCode::Password},
    std::pair{FailureKind::OtherProduct, ExitCode::Product},
    std::pair{FailureKind::BootloaderNotFound, ExitCode::Bootloader},
    std::pair{FailureKind::EepromReadFailed, ExitCode::Bootloader},
    std::pair{FailureKind::FlashReadFailed, ExitCode::Bootloader},
    std::pair{FailureKind::StartWordsUnknown, ExitCode::Bootloader},
    std::pair{FailureKind::StartWordsNotKept, ExitCode::File},
    std::pair{FailureKind::FlashEraseFailed, ExitCode::Bootloader},
    std::pair{FailureKind::NotTransferred, ExitCode::Verify},
    std::pair{FailureKind::DumpNotWritten, ExitCode::File},
};

constexpr std::array kOutcomeClasses = {
    std::pair{UpdateOutcome::Cancelled, ExitCode::NotConfirmed},
    std::pair{UpdateOutcome::FileNotFound, ExitCode::File},
    std::pair{UpdateOutcome::FileRefused, ExitCode::File},
    std::pair{UpdateOutcome::WrongPassword, ExitCode::Password},
    std::pair{UpdateOutcome::InvalidFile, ExitCode::File},
    std::pair{UpdateOutcome::OtherProduct, ExitCode::Product},
    std::pair{UpdateOutcome::PortError, ExitCode::Port},
    std::pair{UpdateOutcome::BootloaderNotFound, ExitCode::Bootloader},
    std::pair{UpdateOutcome::EepromReadFailed, ExitCode::Bootloader},
    std::pair{UpdateOutcome::FlashReadFailed, ExitCode::Bootloader},
    std::pair{UpdateOutcome::StartWordsUnknown, ExitCode::Bootloader},
    std::pair{UpdateOutcome::StartWordsNotKept, ExitCode::File},
    std::pair{UpdateOutcome::FlashEraseFailed, ExitCode::Bootloader},
    std::pair{UpdateOutcome::NotTransferred, ExitCode::Verify},
    std::pair{UpdateOutcome::Transferred, ExitCode::Success},
    std::pair{UpdateOutcome::Interrupted, ExitCode::Interrupted},
};

} // namespace

ExitCode exitCodeForFailure(FailureKind kind)
{
    for (const auto& [known, code] : kFailureClasses) {
        if (known == kind) {
            return code;
        }
    }
    return ExitCode::Verify;
}

ExitCode exitCodeForOutcome(UpdateOutcome outcome)
{
    for (const auto& [known, code] : kOutcomeClasses) {
        if (known == outcome) {
            return code;
        }
    }
    return ExitCode::Verify;
}

} // namespace zelvano::cli
