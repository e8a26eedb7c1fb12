#include "MkfwRun.h"
#include "tools/common/ProcessConsole.h"
#include "tools/common/StopSignals.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments = zelvano::tools::programArguments(argc, argv);
    zelvano::tools::installStopSignals();
    zelvano::tools::useUtf8Console();
    return zelvano::mkfw::runMkfw(arguments, {std::cin, zelvano::tools::inputIsTerminal()}, std::cout,
                                  std::cerr);
}
