#include "ConsoleSelection.h"

namespace zelvano::tools {

// A selection in a terminal emulator holds no writer.
ConsoleSelectionOff::ConsoleSelectionOff() = default;
ConsoleSelectionOff::~ConsoleSelectionOff() = default;

} // namespace zelvano::tools
