#pragma once

#include <string>
#include <string_view>

namespace zelvano {

// "PROGRAM VERSION (Qt X.Y.Z)": the build's version as the About box shows it, and the Qt the
// build was made with.
[[nodiscard]] std::string versionLine(std::string_view program);

} // namespace zelvano
