#include "ExitCodes.h"

#include "service/ServiceTexts.h"
#include "service/UpdateTexts.h"
#include "link/DriveTexts.h"
#include "link/PortList.h"

#include <array>
#include <utility>

namespace zelvano::cli {
namespace {

struct MessageClass {
    std::string_view text;
    ExitCode code;
};

// Every failure box of the core. The reply texts are those the drive exchange shows.
constexpr std::array kMessageClasses = {
    MessageClass{text::kPortError, ExitCode::Port},
    MessageClass{kPortNotOpenedText, ExitCode::Port},
    MessageClass{text::kTimeout, ExitCode::Timeout},
    MessageClass{text::kForeignReply, ExitCode::Timeout},
    MessageClass{text::kStatusError, ExitCode::DriveRefused},
    MessageClass{text::kChecksumError, ExitCode::DriveRefused},
    MessageClass{text::kOverflow, ExitCode::DriveRefused},
    MessageClass{text::kFileNotFound, ExitCode::File},
    MessageClass{text::kInvalidFile, ExitCode::File},
    MessageClass{text::kWrongPassword, ExitCode::Password},
    MessageClass{text::kOtherProduct, ExitCode::Product},
    MessageClass{text::kBootloaderNotFound, ExitCode::Bootloader},
    MessageClass{text::kEepromReadFailed, ExitCode::Bootloader},
    MessageClass{text::kFlashReadFailed, ExitCode::Bootloader},
    MessageClass{text::kStartWordsUnknown, ExitCode::Bootloader},
    MessageClass{text::kFlashEraseFailed, ExitCode::Bootloader},
    MessageClass{text::kNotTransferred, ExitCode::Verify},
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
    std::pair{UpdateOutcome::FlashEraseFailed, ExitCode::Bootloader},
    std::pair{UpdateOutcome::NotTransferred, ExitCode::Verify},
    std::pair{UpdateOutcome::Transferred, ExitCode::Success},
    std::pair{UpdateOutcome::Interrupted, ExitCode::Interrupted},
};

} // namespace

std::optional<ExitCode> exitCodeForMessage(std::string_view text)
{
    for (const MessageClass& entry : kMessageClasses) {
        if (entry.text == text) {
            return entry.code;
        }
    }
    return std::nullopt;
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
