#include "BuildVersion.h"
#include "MkfwRun.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::cout << "zelvano-mkfw " << kBuildVersion << '\n';
        return 0;
    }
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return zelvano::mkfw::runMkfw(arguments, std::cin, std::cout, std::cerr);
}
