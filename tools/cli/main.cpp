#include "CliRun.h"
#include "frontend/LastHandler.h"
#include "link/Clock.h"
#include "link/PortFactory.h"
#include "tools/common/ProcessConsole.h"
#include "tools/common/StopSignals.h"
#include "update/ProgramFolder.h"
#include "update/UserFolders.h"

#include <QCoreApplication>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A terminal that says it cannot move the cursor (TERM=dumb: an editor's shell, a CI log) gets the
// plain lines a file gets, not bars redrawn in place.
bool errorRedrawsInPlace()
{
    const char* term = std::getenv("TERM");
    return zelvano::tools::errorIsTerminal() && !(term != nullptr && std::string_view(term) == "dumb");
}

} // namespace

int main(int argc, char* argv[])
{
    zelvano::installLastHandler("zelvano-cli");
    // The serial port needs an application object on Linux; no event loop runs.
    QCoreApplication application(argc, argv);
    zelvano::tools::installStopSignals();
    zelvano::tools::useUtf8Console();

    return zelvano::runGuarded([&] {
        const std::vector<std::string> arguments = zelvano::tools::programArguments(argc, argv);
        zelvano::SystemClock clock;
        const std::unique_ptr<zelvano::PortDeviceSource> devices = zelvano::makeSystemDeviceSource();
        zelvano::cli::CliEnvironment environment{std::cout,
                                                 std::cerr,
                                                 std::cin,
                                                 zelvano::tools::inputIsTerminal(),
                                                 errorRedrawsInPlace(),
                                                 clock,
                                                 *devices,
                                                 zelvano::programFolder(),
                                                 zelvano::userStateFolder(),
                                                 zelvano::tools::processStopToken()};
        return zelvano::cli::runCli(arguments, environment);
    });
}
