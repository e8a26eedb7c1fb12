#include "ProcessConsole.h"

#include "link/win/WideText.h"

#include <windows.h>

#include <shellapi.h>

namespace zelvano::tools {
namespace {

bool isConsole(DWORD standardHandle)
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(standardHandle), &mode) != 0;
}

} // namespace

std::vector<std::string> programArguments(int, char*[])
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide != nullptr && i < count; ++i) {
        arguments.push_back(win::narrow(wide[i]));
    }
    LocalFree(wide);
    return arguments;
}

void useUtf8Console()
{
    (void)SetConsoleOutputCP(CP_UTF8);
}

bool inputIsTerminal()
{
    return isConsole(STD_INPUT_HANDLE);
}

bool errorIsTerminal()
{
    return isConsole(STD_ERROR_HANDLE);
}

} // namespace zelvano::tools
