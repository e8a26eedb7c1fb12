#pragma once

#include "link/Cancellation.h"

namespace zelvano::tools {

// The process's one stop request. SIGINT, SIGTERM, SIGHUP and SIGQUIT only mark it (the first
// signal is kept), unless the program was started with the signal ignored; every chain of exchanges and every
// wait for input looks at it and ends cleanly. Blocking calls are not restarted after a signal, so a read
// from a pipe returns too. SIGPIPE is ignored: a vanished reader shows up as a failed write, which the tool
// reports, instead of killing it in the middle of an update.
[[nodiscard]] CancelToken& processStopToken();
void installStopSignals();

// The exit status of a program stopped by this signal, as a shell reports it: 128 + its number.
[[nodiscard]] int statusForSignal(int signal);

} // namespace zelvano::tools
