#include "StopSignals.h"

#include <csignal>

namespace zelvano::tools {
namespace {

constexpr int kSignalStatusBase = 128;

CancelToken stopToken;

extern "C" void onStopSignal(int signal)
{
    stopToken.cancel(signal);
}

} // namespace

CancelToken& processStopToken()
{
    return stopToken;
}

void installStopSignals()
{
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        // A signal the parent ignores (nohup, a background job) stays ignored, as it asked.
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
            continue;
        }
        (void)::sigaction(signal, &action, nullptr);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    (void)::sigaction(SIGPIPE, &ignore, nullptr);
}

int statusForSignal(int signal)
{
    return kSignalStatusBase + signal;
}

} // namespace zelvano::tools
