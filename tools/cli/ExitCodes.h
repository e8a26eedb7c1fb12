#pragma once

#include "service/Failure.h"
#include "service/Outcome.h"
#include "tools/common/ExitCode.h"

namespace zelvano::cli {

using tools::ExitCode;
using tools::toInt;

// The exit code of a kind of failure: the one table of them.
[[nodiscard]] ExitCode exitCodeForFailure(FailureKind kind);

// The exit code of how a handler or an update ended; a cancelled question ends NotConfirmed.
[[nodiscard]] ExitCode exitCodeFor(const Outcome& outcome);

} // namespace zelvano::cli
