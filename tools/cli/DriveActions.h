#pragma once

#include <functional>
#include <string_view>

namespace zelvano {
class ServiceSession;
}

namespace zelvano::cli {

// One drive button of "zelvano-cli action NAME".
struct ActionEntry {
    std::string_view name;
    std::function<void(ServiceSession&)> press;
    // The two resets read the end positions back.
    bool readsEndPositions;
    // The button puts a question before it sends anything (master reset).
    bool asksFirst;
};

// Nothing for a name that is no button.
[[nodiscard]] const ActionEntry* findAction(std::string_view name);

inline constexpr std::string_view kActionNames =
    "auf, zu, stop, lueften, positions-reset, master-reset, reset";

} // namespace zelvano::cli
