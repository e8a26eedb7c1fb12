#pragma once

#include <string>

namespace zelvano {

// The file version the build gives the program, "major.minor.patch.build", or "0.0.0.0" when the
// build gives none.
std::string versionText();

} // namespace zelvano
