#include "MkfwRun.h"
#include "tools/common/StopSignals.h"

#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    zelvano::tools::installStopSignals();
    return zelvano::mkfw::runMkfw(arguments, {std::cin, ::isatty(STDIN_FILENO) == 1}, std::cout, std::cerr);
}
