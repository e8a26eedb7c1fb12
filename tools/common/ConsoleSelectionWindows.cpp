#include "ConsoleSelection.h"

#include <windows.h>

namespace zelvano::tools {

ConsoleSelectionOff::ConsoleSelectionOff()
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(input, &mode) == 0 || (mode & ENABLE_QUICK_EDIT_MODE) == 0) {
        return;
    }
    // The quick-edit bit counts only with the extended flags.
    if (SetConsoleMode(input, (mode & ~static_cast<DWORD>(ENABLE_QUICK_EDIT_MODE)) | ENABLE_EXTENDED_FLAGS) !=
        0) {
        m_savedMode = mode;
    }
}

ConsoleSelectionOff::~ConsoleSelectionOff()
{
    if (m_savedMode) {
        (void)SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), *m_savedMode | ENABLE_EXTENDED_FLAGS);
    }
}

} // namespace zelvano::tools
