#include "update/StartWordForm.h"

#include <algorithm>
#include <cstdio>

namespace zelvano {
namespace {

constexpr std::size_t kWords = 4;
constexpr std::uint16_t kErasedWord = 0x3FFF;
// A program word holds 14 bits.
constexpr std::uint16_t kWordBits = 0x3FFF;
// GOTO k: 10 1kkk kkkk kkkk.
constexpr std::uint16_t kGotoMask = 0x3800;
constexpr std::uint16_t kGoto = 0x2800;

std::uint16_t wordAt(std::span<const std::uint8_t, 8> words, std::size_t i)
{
    return static_cast<std::uint16_t>((words[2 * i] | words[2 * i + 1] << 8) & kWordBits);
}

} // namespace

StartWordForm judgeStartWords(std::span<const std::uint8_t, 8> words)
{
    std::size_t erased = 0;
    std::size_t zero = 0;
    bool jumps = false;
    for (std::size_t i = 0; i < kWords; ++i) {
        const std::uint16_t word = wordAt(words, i);
        erased += word == kErasedWord ? 1 : 0;
        zero += word == 0 ? 1 : 0;
        jumps = jumps || (word & kGotoMask) == kGoto;
    }
    if (erased == kWords) {
        return StartWordForm::Erased;
    }
    if (zero == kWords) {
        return StartWordForm::Zero;
    }
    if (erased > 0) {
        return StartWordForm::PartlyProgrammed;
    }
    return jumps ? StartWordForm::WholeJump : StartWordForm::Other;
}

const char* startWordFormText(StartWordForm form)
{
    switch (form) {
    case StartWordForm::WholeJump:
        return "ein vollständiger Sprung";
    case StartWordForm::Erased:
        return "gelöscht";
    case StartWordForm::Zero:
        return "null";
    case StartWordForm::PartlyProgrammed:
        return "teilweise programmiert";
    case StartWordForm::Other:
        break;
    }
    return "kein Sprung";
}

std::string startWordsText(std::span<const std::uint8_t, 8> words)
{
    std::string text;
    for (std::size_t i = 0; i < kWords; ++i) {
        char digits[5];
        std::snprintf(digits, sizeof digits, "%04X",
                      static_cast<unsigned>(words[2 * i] | words[2 * i + 1] << 8));
        text += (i == 0 ? "" : " ") + std::string(digits);
    }
    return text;
}

} // namespace zelvano
