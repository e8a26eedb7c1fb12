#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvano::cli {

// One member of a flat JSON object: its key and its value, a string (unescaped, UTF-8), a number
// (as written) or one of true, false, null.
struct JsonMember {
    enum class Kind : std::uint8_t { String, Number, Literal };
    std::string key;
    std::string value;
    Kind kind = Kind::String;
};

// The members of text, which must be one JSON object whose values are no objects or arrays, in
// their order (a key given twice is listed twice); nothing, with the reason, otherwise.
[[nodiscard]] std::optional<std::vector<JsonMember>> parseFlatJsonObject(std::string_view text,
                                                                         std::string& error);

} // namespace zelvano::cli
