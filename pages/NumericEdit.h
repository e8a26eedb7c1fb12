#pragma once

#include <QLineEdit>

#include <cstdint>

namespace zelvano {

// A single-line edit that refuses every change after which its text no longer reads as a whole
// decimal number: the text and the selection go back to what they were before the change. Its
// owner hears of a change (changed) and of a focus loss (focusLost) after the edit has judged it.
class NumericEdit final : public QLineEdit {
    Q_OBJECT
public:
    explicit NumericEdit(QWidget* parent = nullptr);

    [[nodiscard]] std::int32_t getValue() const { return m_value; }
    // Shows the number in decimal; the text becomes the one to return to.
    bool setValue(std::int32_t value);
    [[nodiscard]] const QString& lastGoodText() const { return m_lastGoodText; }

signals:
    void changed();
    void focusLost();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Selection {
        int start = 0;
        int end = 0;
    };

    void judgeText();
    void refuseChange();
    [[nodiscard]] Selection currentSelection() const;

    std::int32_t m_value = 0;
    QString m_lastGoodText = QStringLiteral("0");
    Selection m_savedSelection;
    bool m_restoring = false;
};

} // namespace zelvano
