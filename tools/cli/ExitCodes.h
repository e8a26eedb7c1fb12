#pragma once

#include "service/FirmwareUpdate.h"
#include "tools/common/ExitCode.h"

#include <optional>
#include <string_view>

namespace zelvano::cli {

using tools::ExitCode;
using tools::toInt;

// The failure class of a box the core shows; nothing for boxes that report success.
[[nodiscard]] std::optional<ExitCode> exitCodeForMessage(std::string_view text);

// The failure class of an update's end; Cancelled is the caller's to tell apart.
[[nodiscard]] ExitCode exitCodeForOutcome(UpdateOutcome outcome);

} // namespace zelvano::cli
