#pragma once

#include <string>

namespace zelvano::cli {

// "NAME kann nicht geschrieben werden: REASON", with the system's reason for the last failed call.
[[nodiscard]] std::string writeFailure(const std::string& name);

// Makes the folder (and its parents) unless it exists; empty on success, else why it cannot be
// used for files.
[[nodiscard]] std::string prepareFolder(const std::string& folder);

} // namespace zelvano::cli
