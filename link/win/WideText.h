#pragma once

#include <string>
#include <string_view>

namespace zelvano::win {

// Windows speaks UTF-16 ("wide") at its interfaces; the program keeps UTF-8 throughout.
[[nodiscard]] std::wstring widen(std::string_view utf8);
[[nodiscard]] std::string narrow(std::wstring_view wide);

// The system's description of an error number (GetLastError), without the line end it carries.
[[nodiscard]] std::string systemErrorText(unsigned long error);

} // namespace zelvano::win
