/*
 * Pins down how the edit keeps its text a 32-bit number: a changed text is judged, and one that
 * does not pass is replaced by the last good text, with the selection saved at an earlier key
 * press put back. The tests reach it by key events, by setText() for a text that arrives whole,
 * and by setValue(), whose number becomes the new text to fall back to. An emptied edit turns into
 * 0. The owner is told through changed, after the judgement.
 */
#include "pages/NumericEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace zelvano {
namespace {

class NumericEditTest : public ::testing::Test {
protected:
    void SetUp() override { m_edit.setValue(12); }

    // Sends the exact character code along with the key, where QTest::keyClick would choose the
    // text itself. The event goes straight to the edit, so no window or focus is needed.
    void typeCharacter(QChar character, Qt::Key key = Qt::Key_unknown)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(character));
        QApplication::sendEvent(&m_edit, &press);
    }

    NumericEdit m_edit;
};

TEST_F(NumericEditTest, StartsAtZero)
{
    NumericEdit fresh;
    EXPECT_EQ(fresh.text(), "0");
    EXPECT_EQ(fresh.getValue(), 0);
    EXPECT_EQ(fresh.lastGoodText(), "0");
}

TEST_F(NumericEditTest, ALetterTypedAnywhereIsRefusedAndTheCaretStaysPut)
{
    // Covers the places before, between and behind the digits of 12.
    for (int caret = 0; caret <= 2; ++caret) {
        m_edit.setCursorPosition(caret);
        QTest::keyClick(&m_edit, Qt::Key_A);
        EXPECT_EQ(m_edit.text(), "12") << caret;
        EXPECT_EQ(m_edit.cursorPosition(), caret);
        EXPECT_EQ(m_edit.getValue(), 12);
    }
}

TEST_F(NumericEditTest, ARefusedChangeOverASelectionRestoresTheSelection)
{
    m_edit.setValue(1234);
    // Selects two characters from position 1, the 23; typing x would make 1x4, which is refused.
    m_edit.setSelection(1, 2);
    QTest::keyClick(&m_edit, Qt::Key_X);
    EXPECT_EQ(m_edit.text(), "1234");
    EXPECT_EQ(m_edit.selectedText(), "23");
    EXPECT_EQ(m_edit.getValue(), 1234);
}

TEST_F(NumericEditTest, TypedDigitsAreAccepted)
{
    m_edit.end(false);
    QTest::keyClicks(&m_edit, "34");
    EXPECT_EQ(m_edit.text(), "1234");
    EXPECT_EQ(m_edit.getValue(), 1234);
    EXPECT_EQ(m_edit.lastGoodText(), "1234");
}

TEST_F(NumericEditTest, DeletingEverythingGivesZero)
{
    m_edit.selectAll();
    QTest::keyClick(&m_edit, Qt::Key_Delete);
    EXPECT_EQ(m_edit.text(), "0");
    EXPECT_EQ(m_edit.getValue(), 0);

    m_edit.setValue(7);
    m_edit.end(false);
    QTest::keyClick(&m_edit, Qt::Key_Backspace);
    EXPECT_EQ(m_edit.text(), "0");
    EXPECT_EQ(m_edit.getValue(), 0);
}

struct ChangeCase {
    const char* text; // put in as a whole, as a paste would
    const char* shown;
    std::int32_t value;
};

// A leading space or sign is accepted, a trailing space or a lone minus is not. 2147483647 is the
// largest std::int32_t, so 2147483648 falls back to 12, while an empty text becomes 0.
TEST_F(NumericEditTest, EveryChangedTextIsJudgedAgainstTheLastGoodText)
{
    const ChangeCase cases[] = {
        {"+5", "+5", 5},          {" 5", " 5", 5},   {"5 ", "12", 12},
        {"-", "12", 12},          {"-3", "-3", -3},  {"2147483647", "2147483647", 2147483647},
        {"2147483648", "12", 12}, {"1-2", "12", 12}, {"", "0", 0},
    };
    for (const ChangeCase& c : cases) {
        // Resets the fallback text, so a refused case shows 12 and not the result of the case
        // before it.
        m_edit.setValue(12);
        m_edit.setText(QString::fromLatin1(c.text));
        EXPECT_EQ(m_edit.text(), QString::fromLatin1(c.shown)) << '"' << c.text << '"';
        EXPECT_EQ(m_edit.getValue(), c.value) << '"' << c.text << '"';
    }
}

TEST_F(NumericEditTest, OneMoreDigitBeyondTheLargestNumberIsRefused)
{
    m_edit.setText(QStringLiteral("2147483647"));
    m_edit.end(false);
    // Would give 21474836470, which does not fit into 32 bits.
    QTest::keyClick(&m_edit, Qt::Key_0);
    EXPECT_EQ(m_edit.text(), "2147483647");
    EXPECT_EQ(m_edit.getValue(), 2147483647);
}

TEST_F(NumericEditTest, SetValueShowsTheNumberAndMakesItTheTextToReturnTo)
{
    EXPECT_TRUE(m_edit.setValue(87));
    EXPECT_EQ(m_edit.text(), "87");
    EXPECT_EQ(m_edit.lastGoodText(), "87");
    m_edit.setText(QStringLiteral("8x7"));
    EXPECT_EQ(m_edit.text(), "87");
    EXPECT_EQ(m_edit.getValue(), 87);
    m_edit.setValue(-40);
    EXPECT_EQ(m_edit.text(), "-40");
    EXPECT_EQ(m_edit.getValue(), -40);
}

// The saved selection shows whether a key saved before it acted: a later refused paste puts the
// caret back where the last saving key found it.
TEST_F(NumericEditTest, ControlCharactersNeverSaveTheSelectionOrText)
{
    const struct {
        char16_t code;
        Qt::Key key;
    } keys[] = {{8, Qt::Key_Backspace},
                {9, Qt::Key_Tab},
                {10, Qt::Key_Enter},
                {13, Qt::Key_Return},
                {27, Qt::Key_Escape}};
    for (const auto& k : keys) {
        m_edit.setValue(123);
        m_edit.setCursorPosition(0);
        QTest::keyClick(&m_edit, Qt::Key_A); // saves caret 0, refused
        m_edit.setCursorPosition(2);
        typeCharacter(QChar(k.code), k.key);
        // Read after the key, since Backspace with the caret at 2 turns 123 into 13.
        const QString before = m_edit.text();
        m_edit.setText(before + QStringLiteral("x"));
        EXPECT_EQ(m_edit.text(), before) << int{k.code};
        // setText() alone would leave the caret at the end; 0 proves that the saved position came
        // from the letter and not from the control key pressed at 2.
        EXPECT_EQ(m_edit.cursorPosition(), 0) << int{k.code};
    }
}

TEST_F(NumericEditTest, TheOwnerHearsOfAChangeAfterTheEditHasJudgedIt)
{
    std::vector<std::int32_t> seen;
    QObject::connect(&m_edit, &NumericEdit::changed, [&] { seen.push_back(m_edit.getValue()); });
    m_edit.end(false);
    QTest::keyClick(&m_edit, Qt::Key_3);
    QTest::keyClick(&m_edit, Qt::Key_Q);
    m_edit.setValue(123);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 123);
    for (std::int32_t value : seen) {
        EXPECT_EQ(value, 123);
    }
    // A refusal counts as one notification although the text changes twice, to 123q and back.
    EXPECT_EQ(seen.size(), 3u); // typed, refused, set to the same text
}

TEST_F(NumericEditTest, TheOwnerHearsOfAFocusLoss)
{
    int lost = 0;
    QObject::connect(&m_edit, &NumericEdit::focusLost, [&] { ++lost; });
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&m_edit, &focusOut);
    EXPECT_EQ(lost, 1);
}

} // namespace
} // namespace zelvano
