/*
 * Sorts the arguments in one pass into port devices and the rest, and stops at the first --port
 * without a value, keeping what was gathered before it.
 */
#include "frontend/PortArguments.h"

#include <string_view>

namespace zelvano {

namespace {

constexpr std::string_view kPortOption = "--port";
constexpr std::string_view kPortOptionWithValue = "--port=";

} // namespace

PortArguments parsePortArguments(const std::vector<std::string>& arguments)
{
    PortArguments parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::string device;
        if (argument == kPortOption) {
            if (i + 1 == arguments.size()) {
                parsed.error = "--port needs a device path";
                break;
            }
            // The next argument is taken whatever it looks like, so "--port --port=x" names the
            // device "--port=x". The increment keeps the loop from seeing it again.
            device = arguments[++i];
        } else if (argument.starts_with(kPortOptionWithValue)) {
            device = argument.substr(kPortOptionWithValue.size());
        } else {
            parsed.remaining.push_back(argument);
            continue;
        }
        if (device.empty()) {
            parsed.error = "--port needs a device path";
            break;
        }
        parsed.devices.push_back(device);
    }
    return parsed;
}

} // namespace zelvano
