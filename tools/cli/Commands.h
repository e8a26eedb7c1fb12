/*
 * Gives every command the same signature, so that runCli can hold them as function pointers in one
 * table and call the chosen one after checking its options and operand count.
 */
#pragma once

#include "CliEnvironment.h"
#include "CliOptions.h"
#include "ExitCodes.h"

namespace zelvano::cli {

// One function per command; options.words holds the command words and operands.
[[nodiscard]] ExitCode runPorts(CliEnvironment& environment, const CliOptions& options);
[[nodiscard]] ExitCode runIdentify(CliEnvironment& environment, const CliOptions& options);
[[nodiscard]] ExitCode runConfigGet(CliEnvironment& environment, const CliOptions& options);
// Checks its values before opening the port, so a bad one ends the command without reaching a
// drive.
[[nodiscard]] ExitCode runConfigSet(CliEnvironment& environment, const CliOptions& options);
[[nodiscard]] ExitCode runAction(CliEnvironment& environment, const CliOptions& options);
[[nodiscard]] ExitCode runMonitor(CliEnvironment& environment, const CliOptions& options);
[[nodiscard]] ExitCode runFirmwareCheck(CliEnvironment& environment, const CliOptions& options);
[[nodiscard]] ExitCode runFirmwareUpdate(CliEnvironment& environment, const CliOptions& options);

} // namespace zelvano::cli
