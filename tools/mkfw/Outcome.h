#pragma once

#include <string>

namespace zelvano::mkfw {

// Success, or the reason for refusing the input, worded for the person running the tool.
struct Outcome {
    bool ok = true;
    std::string message;

    [[nodiscard]] static Outcome failure(std::string text) { return {false, std::move(text)}; }
};

} // namespace zelvano::mkfw
