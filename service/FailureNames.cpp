#include "service/Failure.h"

#include <array>
#include <utility>

namespace zelvano {
namespace {

// Names that scripts and logs compare; once published they never change.
constexpr std::array kFailureNames = {
    std::pair{FailureKind::PortNotOpened, "port-not-opened"},
    std::pair{FailureKind::PortError, "port-error"},
    std::pair{FailureKind::LineLost, "line-lost"},
    std::pair{FailureKind::Timeout, "timeout"},
    std::pair{FailureKind::NotTheDrive, "not-the-drive"},
    std::pair{FailureKind::StatusError, "status-error"},
    std::pair{FailureKind::ChecksumError, "checksum"},
    std::pair{FailureKind::Overflow, "overflow"},
    std::pair{FailureKind::FileNotFound, "file-not-found"},
    std::pair{FailureKind::FileRefused, "file-refused"},
    std::pair{FailureKind::InvalidFile, "invalid-file"},
    std::pair{FailureKind::WrongPassword, "wrong-password"},
    std::pair{FailureKind::OtherProduct, "other-product"},
    std::pair{FailureKind::BootloaderNotFound, "bootloader-not-found"},
    std::pair{FailureKind::EepromReadFailed, "eeprom-read"},
    std::pair{FailureKind::FlashReadFailed, "flash-read"},
    std::pair{FailureKind::StartWordsUnknown, "start-words-unknown"},
    std::pair{FailureKind::StartWordsUnusable, "start-words-unusable"},
    std::pair{FailureKind::StartWordsNotKept, "start-words-not-kept"},
    std::pair{FailureKind::FlashEraseFailed, "flash-erase"},
    std::pair{FailureKind::NotTransferred, "not-transferred"},
    std::pair{FailureKind::DumpNotWritten, "dump-not-written"},
};

} // namespace

const char* failureName(FailureKind kind)
{
    for (const auto& [known, name] : kFailureNames) {
        if (known == kind) {
            return name;
        }
    }
    return "not-transferred";
}

} // namespace zelvano
