#pragma once

#include <string>
#include <vector>

namespace zelvano::tools {

// The program's arguments after its name, as UTF-8 text. On Windows they come from the wide
// command line, so paths in any language reach the files they name.
[[nodiscard]] std::vector<std::string> programArguments(int argc, char* argv[]);

// Makes the console show the program's UTF-8 output as it is (Windows consoles start in a code
// page of their own).
void useUtf8Console();

[[nodiscard]] bool inputIsTerminal();
[[nodiscard]] bool errorIsTerminal();

} // namespace zelvano::tools
