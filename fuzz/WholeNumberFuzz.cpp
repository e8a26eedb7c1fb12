// The numeric field's acceptance rule on arbitrary text, against the C library's long-integer
// parse under the same rules: the whole text must be taken, the value must fit 32 bits signed,
// and the empty text reads as 0.

#include "pages/model/NumericText.h"
#include "support/FuzzCheck.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace zelvano::fuzz {
namespace {

std::optional<std::int32_t> libraryReading(const std::string& text)
{
    if (text.empty()) {
        return 0;
    }
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    const bool tookAll = end == text.c_str() + text.size() && end != text.c_str();
    const bool fits = errno == 0 && value >= std::numeric_limits<std::int32_t>::min() &&
                      value <= std::numeric_limits<std::int32_t>::max();
    if (!tookAll || !fits) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

} // namespace
} // namespace zelvano::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zelvano::fuzz;
    const std::string text(reinterpret_cast<const char*>(data), size);
    check(zelvano::parseWholeNumber(std::string_view(text)) == libraryReading(text),
          "parseWholeNumber agrees with the library parse");
    return 0;
}
