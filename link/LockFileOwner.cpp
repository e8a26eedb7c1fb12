#include "link/LockFileOwner.h"

#include <cstring>
#include <limits>

namespace zelvano {
namespace {

constexpr std::int32_t kLargestId = std::numeric_limits<std::int32_t>::max();

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// What may follow the digits: the end, or a blank or a line end before any further text.
bool endsTheNumber(char c)
{
    return isBlank(c) || c == '\n' || c == '\r';
}

// The text form: blanks, digits, then the end or what endsTheNumber allows.
bool isAsciiForm(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return false;
    }
    const std::size_t after = text.find_first_not_of("0123456789", first);
    return after != first && (after == std::string_view::npos || endsTheNumber(text[after]));
}

// The id of the text form; none for 0 and beyond any id.
std::optional<std::int32_t> asciiOwner(std::string_view text)
{
    std::int64_t id = 0;
    for (std::size_t at = text.find_first_not_of(" \t");
         at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        id = id * 10 + (text[at] - '0');
        if (id > kLargestId) {
            return std::nullopt;
        }
    }
    return id > 0 ? std::optional<std::int32_t>(static_cast<std::int32_t>(id)) : std::nullopt;
}

// Four bytes that read as text ("   \n") are a broken text lock, not a binary int: the binary form
// of any process id holds a byte that is no text (its top byte is 0 on every system).
bool isText(std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && !endsTheNumber(c)) || byte >= 0x7F) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<std::int32_t> lockFileOwner(std::string_view text)
{
    if (isAsciiForm(text)) {
        return asciiOwner(text);
    }
    if (text.size() == sizeof(std::int32_t) && !isText(text)) {
        std::int32_t id = 0;
        std::memcpy(&id, text.data(), sizeof id);
        return id > 0 ? std::optional<std::int32_t>(id) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace zelvano
