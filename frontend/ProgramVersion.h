#pragma once

#include <string>
#include <string_view>

namespace zelvano {

// "PROGRAM VERSION (Qt X.Y.Z), Build NAME": the build's version as the About box shows it, the Qt
// the build was made with, and which build it is (buildName).
[[nodiscard]] std::string versionLine(std::string_view program);

// The version as the About box shows it: "1.0.0.0".
[[nodiscard]] std::string programVersion();
// The tag the build was made from, else its commit; "unknown" for a build without git.
[[nodiscard]] std::string buildName();

} // namespace zelvano
