/*
 * Fills a combo box with names that may be too long to show, putting the full text in tool tips
 * and widening the dropped list before it opens.
 */
#include "PortListBox.h"

#include <QAbstractItemView>

namespace zelvano {

PortListBox::PortListBox(QWidget* parent) : QComboBox(parent)
{
    view()->setTextElideMode(Qt::ElideNone);
    connect(this, &QComboBox::currentTextChanged, this, &QWidget::setToolTip);
}

void PortListBox::setEntries(const QStringList& names, int selected)
{
    clear();
    for (const QString& name : names) {
        addItem(name);
        // addItem() appends, so count() - 1 is the entry just added.
        setItemData(count() - 1, name, Qt::ToolTipRole);
    }
    setCurrentIndex(selected);
}

void PortListBox::showPopup()
{
    // The frame window around the dropped list takes no narrower geometry than its minimum.
    QAbstractItemView* list = view();
    QWidget* frame = list->parentWidget();
    const QMargins margins = frame->contentsMargins();
    // Set before the base call, so the popup already has this minimum when it is shown.
    frame->setMinimumWidth(list->sizeHintForColumn(0) + list->frameWidth() * 2 + margins.left() +
                           margins.right());
    QComboBox::showPopup();
}

} // namespace zelvano
