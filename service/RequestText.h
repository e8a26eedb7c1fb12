#pragma once

#include <cstdint>
#include <string>

namespace zelvano {

// A request of the drive's application protocol in the technician's words, from its command and
// first payload byte: "das Lesen von Parameter 0x14 (Geschwindigkeit)".
[[nodiscard]] std::string requestText(std::uint8_t command, std::uint8_t argument);

// The second lines of the boxes that do not say which request failed; empty when no frame was
// sent (command 0).
[[nodiscard]] std::string refusedText(std::uint8_t command, std::uint8_t argument, std::uint8_t status);
[[nodiscard]] std::string damagedReplyText(std::uint8_t command, std::uint8_t argument);
[[nodiscard]] std::string overlongReplyText(std::uint8_t command, std::uint8_t argument);

} // namespace zelvano
