#include "CliRun.h"
#include "link/Clock.h"
#include "link/qt/QtPortDeviceSource.h"
#include "update/ProgramFolder.h"

#include <QCoreApplication>

#include <atomic>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::atomic<bool> stopRequested{false};

extern "C" void onInterrupt(int)
{
    stopRequested = true;
}

} // namespace

int main(int argc, char* argv[])
{
    // The serial port needs an application object; no event loop runs.
    QCoreApplication application(argc, argv);
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);

    const std::vector<std::string> arguments(argv + 1, argv + argc);
    zelvano::SystemClock clock;
    zelvano::QtPortDeviceSource devices;
    zelvano::cli::CliEnvironment environment{std::cout,
                                             std::cerr,
                                             std::cin,
                                             ::isatty(STDIN_FILENO) == 1,
                                             clock,
                                             devices,
                                             zelvano::programFolder(),
                                             stopRequested,
                                             ::isatty(STDERR_FILENO) == 1};
    return zelvano::cli::runCli(arguments, environment);
}
