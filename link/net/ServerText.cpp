/*
 * Reduces received bytes to one readable line of text.
 */
#include "link/net/ServerText.h"

namespace zelvano::net {
namespace {

constexpr std::size_t kFarewellLimit = 200;

} // namespace

std::string plainText(const std::deque<std::uint8_t>& bytes)
{
    std::string text;
    for (const std::uint8_t byte : bytes) {
        if (text.size() < kFarewellLimit && byte >= 0x20 && byte < 0x7F) {
            text.push_back(static_cast<char>(byte));
        } else if (!text.empty() && text.back() != ' ' && text.size() < kFarewellLimit) {
            // A run of other bytes gives one space: after "busy", CR adds it and LF finds it
            // there; leading runs add none.
            text.push_back(' ');
        }
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

} // namespace zelvano::net
