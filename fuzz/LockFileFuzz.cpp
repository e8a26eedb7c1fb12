// The owner named by a serial device's lock file on arbitrary bytes, against a model written as
// a pattern: blanks, digits, then the end or a blank or line end before anything; else the four
// bytes of a binary int that are not text. Input: the file's bytes.

#include "link/LockFileOwner.h"
#include "support/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <regex>
#include <string>

namespace zelvano::fuzz {
namespace {

std::optional<std::int32_t> modelOwner(const std::string& text)
{
    static const std::regex ascii("^[ \\t]*([0-9]+)([ \\t\\r\\n][\\s\\S]*)?$");
    std::smatch match;
    if (std::regex_match(text, match, ascii)) {
        const std::string digits = match[1].str();
        const std::size_t first = digits.find_first_not_of('0');
        if (first == std::string::npos) {
            return std::nullopt;
        }
        const std::string significant = digits.substr(first);
        if (significant.size() > 10 || std::stoll(significant) > INT32_MAX) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(std::stoll(significant));
    }
    static const std::regex textual("^[\\t\\n\\r\\x20-\\x7E]*$");
    if (text.size() != 4 || std::regex_match(text, textual)) {
        return std::nullopt;
    }
    std::int32_t id = 0;
    std::memcpy(&id, text.data(), sizeof id);
    return id > 0 ? std::optional(id) : std::nullopt;
}

} // namespace
} // namespace zelvano::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The pattern engine recurses per byte; no lock file is read beyond 128 bytes anyway.
    if (size > 512) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    zelvano::fuzz::check(zelvano::lockFileOwner(text) == zelvano::fuzz::modelOwner(text), "lock file owner");
    return 0;
}
