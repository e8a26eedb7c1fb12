#include "ProcessConsole.h"

#include <unistd.h>

namespace zelvano::tools {

std::vector<std::string> programArguments(int argc, char* argv[])
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

// A terminal shows UTF-8 as it comes.
void useUtf8Console() {}

bool inputIsTerminal()
{
    return ::isatty(STDIN_FILENO) == 1;
}

bool errorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

} // namespace zelvano::tools
