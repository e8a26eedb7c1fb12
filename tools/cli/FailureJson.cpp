#include "FailureJson.h"

#include "MultiDrive.h"
#include "TextFormat.h"

namespace zelvano::cli {

void printFailureJson(std::ostream& out, const ConsoleHost& host, ExitCode code)
{
    const std::optional<Failure>& failure = host.firstFailure();
    out << "{\"exitCode\": " << toInt(code)
        << ", \"result\": " << jsonString(driveResultText(host, code, "OK"))
        << ", \"failure\": " << jsonStringOrNull(driveFailureName(host, code))
        << ", \"detail\": " << jsonStringOrNull(failure ? failure->detail : std::string()) << "}\n";
}

} // namespace zelvano::cli
