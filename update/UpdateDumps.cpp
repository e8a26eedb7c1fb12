/*
 * Tries each dump once and files the outcome as a path written or a line lost; an empty reason
 * from writeUpdateDump counts as success.
 */
#include "update/UpdateDumps.h"

#include "update/HexDump.h"
#include "update/PathText.h"

#include <span>

namespace zelvano {

void UpdateDumps::write(const char* name, const FirmwareImages& images)
{
    const std::string reason =
        writeUpdateDump(m_folder, name, std::span(images.flash.bytes).first(images.flashBytes),
                        std::span(images.eeprom.bytes).first(images.eepromBytes));
    if (reason.empty()) {
        m_written.push_back(m_folder / name);
    } else {
        m_lost.push_back(pathText(m_folder / name) + ": " + reason);
    }
}

std::string UpdateDumps::takeNewlyLost()
{
    std::string lines;
    // m_lost only grows, so m_taken stays a valid index: after two lines are taken, a third loss
    // is returned alone.
    for (; m_taken < m_lost.size(); ++m_taken) {
        lines += (lines.empty() ? "" : "\n") + m_lost[m_taken];
    }
    return lines;
}

} // namespace zelvano
