// The kept copies of the start words on arbitrary text, against the rule that makes them
// trustworthy: only the very text written for a set of words (the one form, upper-case digits,
// its check value, this bootloader) is taken, and the name written for any words steers no path.
// Input: 8 bytes of the bootloader (6 version bytes, the application size low byte first), then
// the file's text; its first 8 bytes are also tried as words of their own.

#include "support/FuzzCheck.h"
#include "update/StartWordText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr std::size_t kIdentityBytes = 8;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zelvano;
    if (size < kIdentityBytes) {
        return 0;
    }
    BootloaderIdentity identity;
    std::copy(data, data + BootloaderIdentity::kVersionBytes, identity.versionBytes.begin());
    identity.applicationWords = static_cast<std::uint16_t>(data[6] | data[7] << 8);
    const std::string text(reinterpret_cast<const char*>(data + kIdentityBytes), size - kIdentityBytes);

    std::string why;
    const std::optional<StartWords> parsed = parseStartWordFile(text, identity, why);
    fuzz::check(parsed.has_value() == why.empty(), "a refusal says why, an acceptance nothing");
    if (parsed) {
        fuzz::check(text == startWordFileText(identity, *parsed), "only the written form is taken");
    }

    if (text.size() >= sizeof(StartWords)) {
        StartWords words{};
        std::copy(text.begin(), text.begin() + sizeof(StartWords), words.begin());
        const std::string written = startWordFileText(identity, words);
        fuzz::check(written.size() == kStartWordFileBytes, "every copy has the one size");
        std::string reason;
        const std::optional<StartWords> back = parseStartWordFile(written, identity, reason);
        fuzz::check(back && *back == words, "a written copy is read back");
        BootloaderIdentity other = identity;
        other.applicationWords = static_cast<std::uint16_t>(other.applicationWords ^ 1);
        fuzz::check(!parseStartWordFile(written, other, reason), "another bootloader's copy is refused");
        const std::string name = startWordFileName(identity, words);
        fuzz::check(isStartWordFileName(name, identity), "the name is a copy's name");
        fuzz::check(std::all_of(name.begin(), name.end(),
                                [](char c) {
                                    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                                           (c >= 'a' && c <= 'z') || c == '-' || c == '.';
                                }),
                    "the name steers no path");
    }
    return 0;
}
