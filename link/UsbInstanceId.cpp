/*
 * Splits a Windows USB instance id into vendor id and serial number, giving no result when the
 * bus, the separator or the vendor digits do not fit. For example, USB\VID_0403&PID_6001\DRIVE12
 * yields 0x0403 and DRIVE12.
 */
#include "link/UsbInstanceId.h"

#include <cctype>
#include <charconv>

namespace zelvano {
namespace {

constexpr std::string_view kUsbBus = "USB\\";
constexpr std::string_view kVendorKey = "VID_";
constexpr std::size_t kVendorDigits = 4;

// Only text is folded to upper case, so prefix must be given in capitals.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<UsbInstance> parseUsbInstanceId(std::string_view instanceId)
{
    if (!startsWithIgnoringCase(instanceId, kUsbBus)) {
        return std::nullopt;
    }
    const std::string_view rest = instanceId.substr(kUsbBus.size());
    const std::size_t split = rest.find('\\');
    if (split == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view hardware = rest.substr(0, split);
    const std::string_view last = rest.substr(split + 1);
    if (!startsWithIgnoringCase(hardware, kVendorKey) ||
        hardware.size() < kVendorKey.size() + kVendorDigits) {
        return std::nullopt;
    }
    const char* digits = hardware.data() + kVendorKey.size();
    UsbInstance instance;
    const auto [end, error] = std::from_chars(digits, digits + kVendorDigits, instance.vendorId, 16);
    // from_chars stops without an error at the first character that is no hex digit: "04G3" would
    // pass as 0x04 if end were not compared too.
    if (error != std::errc{} || end != digits + kVendorDigits) {
        return std::nullopt;
    }
    // An ampersand marks an id Windows generated itself, so it is not taken as a serial number.
    if (last.find('&') == std::string_view::npos) {
        instance.serialNumber = std::string(last);
    }
    return instance;
}

} // namespace zelvano
