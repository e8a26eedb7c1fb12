#pragma once

#include "service/Failure.h"
#include "service/FirmwareUpdate.h"
#include "tools/common/ExitCode.h"

namespace zelvano::cli {

using tools::ExitCode;
using tools::toInt;

// The exit code of a kind of failure: the one table of them.
[[nodiscard]] ExitCode exitCodeForFailure(FailureKind kind);

// The failure class of an update's end; Cancelled is the caller's to tell apart.
[[nodiscard]] ExitCode exitCodeForOutcome(UpdateOutcome outcome);

} // namespace zelvano::cli
