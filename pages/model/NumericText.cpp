/*
 * Parses a whole number in one pass: blanks, sign, digits, then a check that nothing is left. The
 * magnitude is gathered unsigned by sign in 64 bits, and the sign is applied last.
 */
#include "NumericText.h"

#include <limits>

namespace zelvano {
namespace {

// One more than the largest positive value, so that -2147483648 can pass; +2147483648 is caught by
// the final check.
constexpr std::int64_t kLargestMagnitude = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<std::int32_t> parseWholeNumber(std::string_view text)
{
    // Only a truly empty text reads as 0; a text of blanks alone fails the digit test below.
    if (text.empty()) {
        return 0;
    }
    std::size_t at = 0;
    while (at < text.size() && isSpace(text[at])) {
        ++at;
    }
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    if (at == text.size() || !isDigit(text[at])) {
        return std::nullopt; // no digits: the parse stops at the start of the text
    }
    std::int64_t magnitude = 0;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        magnitude = magnitude * 10 + (text[at] - '0');
        // Checking after each digit stops long inputs before the 64-bit magnitude could overflow.
        if (magnitude > kLargestMagnitude) {
            return std::nullopt;
        }
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (at != text.size() || value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

} // namespace zelvano
