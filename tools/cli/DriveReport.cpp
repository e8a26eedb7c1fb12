#include "DriveReport.h"

#include "tools/common/StopSignals.h"

#include <cstdio>

namespace zelvano::cli {

int exitStatus(const DriveReport& report)
{
    if (report.exitCode == ExitCode::Interrupted && report.stopSignal != 0) {
        return tools::statusForSignal(report.stopSignal);
    }
    return toInt(report.exitCode);
}

std::string secondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", seconds);
    return text;
}

} // namespace zelvano::cli
