/*
 * Turns message boxes and port lists into text lines and appends them to one list, which keeps
 * their order; tests can build the expected port line with the same portsLine that setPortList
 * uses.
 */
#include "RecordingHost.h"

namespace zelvano::test {

void RecordingHost::showMessage(const std::string& text, const std::string& detail)
{
    calls.push_back("box " + text + " | " + detail);
}

void RecordingHost::setPortList(const std::vector<std::string>& names, int selected, bool enabled)
{
    calls.push_back(portsLine(names, selected, enabled));
}

std::string RecordingHost::portsLine(const std::vector<std::string>& names, int selected, bool enabled)
{
    std::string line = "ports ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        line += (i == 0 ? "" : ",") + names[i];
    }
    line += " selected=" + std::to_string(selected) + " enabled=" + (enabled ? "1" : "0");
    return line;
}

} // namespace zelvano::test
