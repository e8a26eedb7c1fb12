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
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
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
