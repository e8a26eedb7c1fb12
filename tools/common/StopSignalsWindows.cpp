#include "StopSignals.h"

#include <windows.h>

#include <csignal>

namespace zelvano::tools {
namespace {

constexpr int kSignalStatusBase = 128;
// Windows ends a process this long after it was asked to close its console; meanwhile the tool
// winds down as after any other stop request.
constexpr DWORD kCloseGraceMs = 5000;

CancelToken stopToken;

// Runs on a thread of its own that Windows starts for each event.
BOOL WINAPI onConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
        stopToken.cancel(SIGINT);
        return TRUE;
    case CTRL_BREAK_EVENT:
        stopToken.cancel(SIGBREAK);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // The process ends as soon as this returns: wait here while the tool finishes.
        stopToken.cancel(SIGTERM);
        Sleep(kCloseGraceMs);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

CancelToken& processStopToken()
{
    return stopToken;
}

void installStopSignals()
{
    (void)SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

int statusForSignal(int signal)
{
    return kSignalStatusBase + signal;
}

} // namespace zelvano::tools
