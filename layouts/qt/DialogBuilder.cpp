#include "DialogBuilder.h"

#include "ReadableDisabledText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <array>
#include <utility>

namespace zelvano::layouts {
namespace {

using MakeWidget = QWidget* (*)(const QString& text, std::uint32_t flags, QWidget* parent);

// Fonts hinted at a fractional screen scale can reach a fraction of a pixel past their advance; a
// right-aligned text keeps a pixel from the edge it is aligned to, so its last stroke is not cut.
constexpr int kRightAlignedMargin = 1;

QWidget* makeLabel(const QString& text, Qt::Alignment alignment, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(alignment | Qt::AlignTop);
    if (alignment == Qt::AlignRight) {
        label->setContentsMargins(0, 0, kRightAlignedMargin, 0);
    }
    return label;
}

QWidget* makeEdit(const QString& text, std::uint32_t, QWidget* parent)
{
    return new QLineEdit(text, parent);
}

QWidget* makeDropList(const QString& text, std::uint32_t, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    if (!text.isEmpty()) {
        list->addItems(text.split(QLatin1Char('\n')));
    }
    list->setCurrentIndex(-1);
    return list;
}

QWidget* makeFrame(const QString&, std::uint32_t flags, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    if ((flags & BlackFrame) != 0) {
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        QPalette palette = frame->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        frame->setPalette(palette);
    }
    return frame;
}

// Every button takes Return and keypad Enter while it has the focus, as a dialog's buttons do on
// every platform; elsewhere in the dialog those keys press its default button.
QWidget* makePushButton(const QString& text, bool isDefault, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(true);
    button->setDefault(isDefault);
    return button;
}

// Indexed by ControlKind.
constexpr std::array<MakeWidget, 12> kMakers = {
    [](const QString& text, std::uint32_t, QWidget* parent) { return makePushButton(text, false, parent); },
    [](const QString& text, std::uint32_t, QWidget* parent) { return makePushButton(text, true, parent); },
    [](const QString& text, std::uint32_t, QWidget* parent) {
        return makeLabel(text, Qt::AlignLeft, parent);
    },
    [](const QString& text, std::uint32_t, QWidget* parent) {
        return makeLabel(text, Qt::AlignRight, parent);
    },
    makeEdit,
    [](const QString& text, std::uint32_t flags, QWidget* parent) {
        auto* edit = static_cast<QLineEdit*>(makeEdit(text, flags, parent));
        edit->setEchoMode(QLineEdit::Password);
        return static_cast<QWidget*>(edit);
    },
    makeEdit,
    makeDropList,
    [](const QString& text, std::uint32_t, QWidget* parent) -> QWidget* {
        return new QCheckBox(text, parent);
    },
    [](const QString& text, std::uint32_t, QWidget* parent) -> QWidget* {
        return new QGroupBox(text, parent);
    },
    makeFrame,
    [](const QString&, std::uint32_t, QWidget* parent) -> QWidget* { return new QLabel(parent); },
};
static_assert(kMakers.size() == static_cast<std::size_t>(ControlKind::Icon) + 1);

QRect placedRect(const DialogBaseUnits& units, const ControlEntry& control, const QWidget& widget)
{
    QRect rect = controlRectInPixels(units, control);
    if (control.kind == ControlKind::DropList) {
        rect.setHeight(widget.sizeHint().height());
    }
    return rect;
}

void applyInitialState(const ControlEntry& control, QWidget& widget)
{
    if (control.id != kNoId) {
        widget.setObjectName(QStringLiteral("c%1").arg(control.id));
    }
    if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
        edit->setReadOnly((control.flags & ReadOnly) != 0);
        keepDisabledTextReadable(*edit);
    }
    widget.setEnabled((control.flags & Disabled) == 0);
    widget.setVisible((control.flags & Hidden) == 0);
}

} // namespace

BuiltDialog buildDialog(const DialogTable& table, QWidget* parent, const ControlFactory& factory)
{
    parent->setFont(dialogFont(table));
    BuiltDialog built{baseUnitsOf(parent->font()), {}};
    parent->resize(dialogXToPixels(built.units, table.width), dialogYToPixels(built.units, table.height));
    for (const ControlEntry& control : table.controls) {
        QWidget* widget = factory ? factory(control, parent) : nullptr;
        if (widget == nullptr) {
            const auto maker = kMakers.at(static_cast<std::size_t>(control.kind));
            widget = maker(QString::fromUtf8(control.text), control.flags, parent);
        }
        widget->setGeometry(placedRect(built.units, control, *widget));
        applyInitialState(control, *widget);
        if (control.id != kNoId) {
            built.controls.emplace(control.id, widget);
        }
    }
    return built;
}

} // namespace zelvano::layouts
