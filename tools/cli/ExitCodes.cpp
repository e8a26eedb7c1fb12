#include "ExitCodes.h"

#include <array>
#include <utility>

namespace zelvano::cli {
namespace {

constexpr std::array kFailureClasses = {
    std::pair{FailureKind::PortNotOpened, ExitCode::Port},
    std::pair{FailureKind::PortError, ExitCode::Port},
    std::pair{FailureKind::LineLost, ExitCode::Port},
    std::pair{FailureKind::Timeout, ExitCode::Timeout},
    std::pair{FailureKind::NotTheDrive, ExitCode::Timeout},
    std::pair{FailureKind::StatusError, ExitCode::DriveRefused},
    std::pair{FailureKind::ChecksumError, ExitCode::DriveRefused},
    std::pair{FailureKind::Overflow, ExitCode::DriveRefused},
    std::pair{FailureKind::FileNotFound, ExitCode::File},
    std::pair{FailureKind::FileRefused, ExitCode::File},
    std::pair{FailureKind::InvalidFile, ExitCode::File},
    std::pair{FailureKind::WrongPassword, ExitCode::Password},
    std::pair{FailureKind::OtherProduct, ExitCode::Product},
    std::pair{FailureKind::BootloaderNotFound, ExitCode::Bootloader},
    std::pair{FailureKind::EepromReadFailed, ExitCode::Bootloader},
    std::pair{FailureKind::FlashReadFailed, ExitCode::Bootloader},
    std::pair{FailureKind::StartWordsUnknown, ExitCode::Bootloader},
    std::pair{FailureKind::StartWordsUnusable, ExitCode::Bootloader},
    std::pair{FailureKind::StartWordsNotKept, ExitCode::File},
    std::pair{FailureKind::FlashEraseFailed, ExitCode::Bootloader},
    std::pair{FailureKind::NotTransferred, ExitCode::Verify},
    std::pair{FailureKind::DumpNotWritten, ExitCode::File},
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

ExitCode exitCodeFor(const Outcome& outcome)
{
    switch (outcome.end()) {
    case Outcome::End::Done:
        return ExitCode::Success;
    case Outcome::End::Cancelled:
        return ExitCode::NotConfirmed;
    case Outcome::End::Interrupted:
        return ExitCode::Interrupted;
    case Outcome::End::Failed:
        break;
    }
    return exitCodeForFailure(outcome.failure().kind);
}

} // namespace zelvano::cli
