#include "service/Failure.h"

namespace zelvano {

std::optional<Failure> failureOfExchange(LinkResult result, std::uint8_t status)
{
    switch (result) {
    case LinkResult::LineLost:
        return lineLostDuring(FailureKind::Timeout, {});
    case LinkResult::Timeout:
        return Failure{FailureKind::Timeout, {}, 0, result};
    case LinkResult::NotTheDrive:
        return Failure{FailureKind::NotTheDrive, {}, 0, result};
    case LinkResult::StatusError:
        return Failure{FailureKind::StatusError, {}, status, result};
    case LinkResult::ChecksumError:
        return Failure{FailureKind::ChecksumError, {}, 0, result};
    case LinkResult::Overflow:
        return Failure{FailureKind::Overflow, {}, 0, result};
    default:
        return std::nullopt;
    }
}

} // namespace zelvano
