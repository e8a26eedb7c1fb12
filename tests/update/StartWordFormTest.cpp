/*
 * Tables of eight-byte start words, read as four words with the low byte first, pin down how
 * judgeStartWords() sorts them, that holdsAJump() agrees, and how startWordsText() prints them.
 */
#include "update/StartWordForm.h"
#include "update/StartWordStore.h"

#include <gtest/gtest.h>

namespace zelvano {
namespace {

TEST(StartWordForm, OnlyFourProgrammedWordsWithAJumpAreAWholeJump)
{
    // One unprogrammed word spoils the whole: 8A 15 0A 16 00 2F FF 3F contains the jump 2F00, but
    // its last word is 3FFF, so it counts as partly programmed and holdsAJump() must say no.
    const struct {
        const char* what;
        StartWords words;
        StartWordForm form;
    } cases[] = {
        {"the bootloader's entry",
         {0x8A, 0x15, 0x0A, 0x16, 0x00, 0x2F, 0x00, 0x00},
         StartWordForm::WholeJump},
        {"a jump first", {0x00, 0x28, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, StartWordForm::WholeJump},
        {"erased", {0xFF, 0x3F, 0xFF, 0x3F, 0xFF, 0x3F, 0xFF, 0x3F}, StartWordForm::Erased},
        {"erased, top bits read as ones",
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         StartWordForm::Erased},
        {"zero", {}, StartWordForm::Zero},
        {"one word programmed",
         {0x8A, 0x15, 0xFF, 0x3F, 0xFF, 0x3F, 0xFF, 0x3F},
         StartWordForm::PartlyProgrammed},
        {"three words programmed",
         {0x8A, 0x15, 0x0A, 0x16, 0x00, 0x2F, 0xFF, 0x3F},
         StartWordForm::PartlyProgrammed},
        {"programmed, no jump", {0x8A, 0x15, 0x0A, 0x16, 0x00, 0x00, 0x00, 0x00}, StartWordForm::Other},
        {"a call is no jump", {0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, StartWordForm::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(judgeStartWords(c.words), c.form);
        EXPECT_EQ(holdsAJump(c.words), c.form == StartWordForm::WholeJump);
    }
}

TEST(StartWordForm, WordsAreShownAsTheDriveHoldsThem)
{
    // The bytes 8A 15 become 158A, and zero words keep all four digits.
    EXPECT_EQ(startWordsText(StartWords{0x8A, 0x15, 0xFF, 0x3F, 0x00, 0x2F, 0x00, 0x00}),
              "158A 3FFF 2F00 0000");
}

} // namespace
} // namespace zelvano
