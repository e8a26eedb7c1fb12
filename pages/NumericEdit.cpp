#include "NumericEdit.h"

#include "pages/model/NumericText.h"

#include <QKeyEvent>

#include <algorithm>
#include <array>

namespace zelvano {
namespace {

// Characters the edit handles without remembering the text first: backspace, tab, line feed,
// carriage return, escape.
constexpr std::array<char16_t, 5> kUnsavedCharacters = {8, 9, 10, 13, 27};

bool savesBeforeTyping(const QString& typed)
{
    if (typed.isEmpty()) {
        return false; // not a character: cursor keys, Delete
    }
    const char16_t code = typed.front().unicode();
    return std::find(kUnsavedCharacters.begin(), kUnsavedCharacters.end(), code) == kUnsavedCharacters.end();
}

} // namespace

NumericEdit::NumericEdit(QWidget* parent) : QLineEdit(QStringLiteral("0"), parent)
{
    connect(this, &QLineEdit::textChanged, this, &NumericEdit::judgeText);
}

bool NumericEdit::setValue(std::int32_t value)
{
    m_value = value;
    const QString text = QString::number(value);
    if (this->text() == text) {
        judgeText(); // an unchanged text raises no notification, but the owner's rules still run
    } else {
        setText(text);
    }
    return true;
}

void NumericEdit::keyPressEvent(QKeyEvent* event)
{
    if (savesBeforeTyping(event->text())) {
        m_savedSelection = currentSelection();
        m_lastGoodText = text();
    }
    QLineEdit::keyPressEvent(event);
}

void NumericEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    emit focusLost();
}

void NumericEdit::judgeText()
{
    if (m_restoring) {
        return;
    }
    const QString current = text();
    const std::optional<std::int32_t> parsed = parseWholeNumber(current.toStdString());
    if (!parsed) {
        refuseChange();
    } else if (current.isEmpty()) {
        m_value = 0;
        setText(QStringLiteral("0"));
        return; // the "0" has been judged and announced
    } else {
        m_value = *parsed;
        m_lastGoodText = current;
    }
    emit changed();
}

void NumericEdit::refuseChange()
{
    m_restoring = true;
    setText(m_lastGoodText);
    m_restoring = false;
    // A selection saved before an older, longer text must still fall inside the restored one.
    const int length = static_cast<int>(text().size());
    const int start = std::min(m_savedSelection.start, length);
    const int end = std::min(m_savedSelection.end, length);
    setSelection(start, end - start);
}

NumericEdit::Selection NumericEdit::currentSelection() const
{
    if (!hasSelectedText()) {
        return {cursorPosition(), cursorPosition()};
    }
    const int start = selectionStart();
    return {start, start + static_cast<int>(selectedText().size())};
}

} // namespace zelvano
