#include "CliRun.h"
#include "link/Clock.h"
#include "link/qt/QtPortDeviceSource.h"
#include "tools/common/StopSignals.h"
#include "update/ProgramFolder.h"
#include "update/UserFolders.h"

#include <QCoreApplication>

#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

int main(int argc, char* argv[])
{
    // The serial port needs an application object; no event loop runs.
    QCoreApplication application(argc, argv);
    zelvano::tools::installStopSignals();

    const std::vector<std::string> arguments(argv + 1, argv + argc);
    zelvano::SystemClock clock;
    zelvano::QtPortDeviceSource devices;
    zelvano::cli::CliEnvironment environment{std::cout,
                                             std::cerr,
                                             std::cin,
                                             ::isatty(STDIN_FILENO) == 1,
                                             ::isatty(STDERR_FILENO) == 1,
                                             clock,
                                             devices,
                                             zelvano::programFolder(),
                                             zelvano::userStateFolder(),
                                             zelvano::tools::processStopToken()};
    return zelvano::cli::runCli(arguments, environment);
}
