#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelvano::cli {

// Windows keeps some names for its devices in every folder (CON, PRN, AUX, NUL, COM1 to COM9,
// LPT1 to LPT9, in any case and with any extension): a folder of that name cannot be made, and
// "C:\dumps\COM5" opens the serial port instead.
[[nodiscard]] bool isReservedDeviceName(std::string_view name);

// The first part of the path that is such a name; nothing when there is none.
[[nodiscard]] std::optional<std::string> reservedPartOf(const std::string& utf8Path);

// Why a folder of the path cannot be made on Windows, in the program's words; empty when it can.
[[nodiscard]] std::string reservedFolderReason(const std::string& utf8Path);

} // namespace zelvano::cli
