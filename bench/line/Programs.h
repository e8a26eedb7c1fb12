#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zelvano::bench {

// The openat calls of a zelvano-cli run (its threads too) as strace counts them; none when strace
// is not installed.
[[nodiscard]] std::optional<long> openatCalls(const std::vector<std::string>& cliArguments,
                                              const std::string& scratch);

} // namespace zelvano::bench
