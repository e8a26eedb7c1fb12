/*
 * Adjusts a widget's disabled text colour once when asked and again on each palette change the
 * widget receives. An event filter hung on the widget triggers the recalculation, which starts
 * from the inherited palette and ends in the widget's own.
 */
#include "ReadableDisabledText.h"

#include "ReadableColours.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPalette>
#include <QWidget>

namespace zelvano::layouts {
namespace {

constexpr double kDisabledTextContrast = 5.0;

void applyReadableColour(QWidget& edit)
{
    // The inherited palette, not the widget's own, so a colour set here never feeds the next one.
    const QPalette inherited =
        edit.parentWidget() != nullptr ? edit.parentWidget()->palette() : QApplication::palette(&edit);
    const QColor readable =
        readableColour(inherited.color(QPalette::Disabled, QPalette::Text),
                       inherited.color(QPalette::Active, QPalette::Text),
                       inherited.color(QPalette::Disabled, QPalette::Base), kDisabledTextContrast);
    QPalette palette = edit.palette();
    // setPalette sends another PaletteChange, which comes back through the filter. The second pass
    // computes the same colour and stops here; without the comparison the two would call each
    // other endlessly.
    if (palette.color(QPalette::Disabled, QPalette::Text) != readable) {
        palette.setColor(QPalette::Disabled, QPalette::Text, readable);
        edit.setPalette(palette);
    }
}

class PaletteFollower final : public QObject {
public:
    explicit PaletteFollower(QWidget& edit) : QObject(&edit), m_edit(edit) { edit.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_edit && event->type() == QEvent::PaletteChange) {
            applyReadableColour(m_edit);
        }
        // False passes the event on, so the widget still reacts to it.
        return false;
    }

private:
    QWidget& m_edit;
};

} // namespace

void keepDisabledTextReadable(QWidget& edit)
{
    applyReadableColour(edit);
    // Owned by the widget through the QObject parent, which deletes it.
    new PaletteFollower(edit);
}

} // namespace zelvano::layouts
