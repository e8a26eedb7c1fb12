#include "Failure.h"

#include "service/DriveTexts.h"
#include "service/PortList.h"
#include "service/ServiceTexts.h"
#include "service/UpdateTexts.h"

#include <array>
#include <utility>

namespace zelvano {
namespace {

constexpr std::array kFailureTexts = {
    std::pair{FailureKind::PortNotOpened, kPortNotOpenedText},
    std::pair{FailureKind::PortError, text::kPortError},
    std::pair{FailureKind::LineLost, text::kLineLost},
    std::pair{FailureKind::Timeout, text::kTimeout},
    std::pair{FailureKind::NotTheDrive, text::kForeignReply},
    std::pair{FailureKind::StatusError, text::kStatusError},
    std::pair{FailureKind::ChecksumError, text::kChecksumError},
    std::pair{FailureKind::Overflow, text::kOverflow},
    std::pair{FailureKind::FileNotFound, text::kFileNotFound},
    std::pair{FailureKind::FileRefused, text::kUnlockSectionDamaged},
    std::pair{FailureKind::InvalidFile, text::kInvalidFile},
    std::pair{FailureKind::WrongPassword, text::kWrongPassword},
    std::pair{FailureKind::OtherProduct, text::kOtherProduct},
    std::pair{FailureKind::BootloaderNotFound, text::kBootloaderNotFound},
    std::pair{FailureKind::EepromReadFailed, text::kEepromReadFailed},
    std::pair{FailureKind::FlashReadFailed, text::kFlashReadFailed},
    std::pair{FailureKind::StartWordsUnknown, text::kStartWordsUnknown},
    std::pair{FailureKind::StartWordsUnusable, text::kStartWordsUnusable},
    std::pair{FailureKind::StartWordsNotKept, text::kStartWordsNotKept},
    std::pair{FailureKind::FlashEraseFailed, text::kFlashEraseFailed},
    std::pair{FailureKind::NotTransferred, text::kNotTransferred},
    std::pair{FailureKind::DumpNotWritten, text::kDumpNotWritten},
};

} // namespace

const char* failureText(FailureKind kind)
{
    for (const auto& [known, text] : kFailureTexts) {
        if (known == kind) {
            return text;
        }
    }
    return text::kNotTransferred;
}

const char* failureText(const Failure& failure)
{
    return failureText(failure.kind == FailureKind::LineLost && failure.phase ? *failure.phase
                                                                              : failure.kind);
}

Failure lineLostDuring(FailureKind phase, std::string reason)
{
    return Failure{FailureKind::LineLost, std::move(reason), 0, LinkResult::LineLost, phase};
}

} // namespace zelvano
