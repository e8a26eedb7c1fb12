/*
 * Passes the arguments, standard input and both output streams to runMkfw inside runGuarded, once
 * the last handler, stop signals and console are set up; runGuarded's result becomes the exit
 * status.
 */
#include "MkfwRun.h"
#include "frontend/LastHandler.h"
#include "tools/common/ProcessConsole.h"
#include "tools/common/StopSignals.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    zelvano::installLastHandler("zelvano-mkfw");
    zelvano::tools::installStopSignals();
    zelvano::tools::useUtf8Console();
    return zelvano::runGuarded([&] {
        const std::vector<std::string> arguments = zelvano::tools::programArguments(argc, argv);
        return zelvano::mkfw::runMkfw(arguments, {std::cin, zelvano::tools::inputIsTerminal()}, std::cout,
                                      std::cerr);
    });
}
