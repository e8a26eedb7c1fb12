// Run once per screen scale (QT_SCALE_FACTOR 1, 1.25, 1.5 and 2): fonts are hinted to whole device
// pixels, so a text's width in logical pixels changes with the scale.
#include "layouts/AboutDialogLayout.h"
#include "layouts/MainDialogLayout.h"
#include "layouts/OperatingDataPageLayout.h"
#include "layouts/PasswordDialogLayout.h"
#include "layouts/SettingsPageLayout.h"
#include "layouts/qt/DialogBuilder.h"
#include "support/RenderedPixels.h"

#include <QCheckBox>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace zelvano::layouts {
namespace {

using test::RenderedPixels;

struct NamedTable {
    const char* name;
    const DialogTable* table;
};

const NamedTable kTables[] = {
    {"main dialog", &kMainDialogLayout},
    {"About box", &kAboutDialogLayout},
    {"password dialog", &kPasswordDialogLayout},
    {"settings page", &kSettingsPageLayout},
    {"operating-data page", &kOperatingDataPageLayout},
};

// Room to spare around a probe, so ink that would be cut shows.
constexpr int kSpare = 40;

bool isStaticText(const ControlEntry& control)
{
    const bool textKind = control.kind == ControlKind::Label || control.kind == ControlKind::LabelRight ||
                          control.kind == ControlKind::CheckBox;
    return textKind && *control.text != '\0';
}

// The control drawn on its own with room on the side its text grows to (the left for right-aligned
// labels) and, for labels, below; a check box keeps its height, as it centres its text in it.
// Returns where its ink lies relative to the control's own rectangle.
QRectF inkOfUnclippedText(const ControlEntry& control, const QWidget& built)
{
    QWidget canvas;
    canvas.setFont(built.font());
    const QString text = QString::fromUtf8(control.text);
    std::unique_ptr<QWidget> probe;
    if (control.kind == ControlKind::CheckBox) {
        probe = std::make_unique<QCheckBox>(text, &canvas);
    } else {
        auto label = std::make_unique<QLabel>(text, &canvas);
        const auto& original = static_cast<const QLabel&>(built);
        label->setAlignment(original.alignment());
        label->setContentsMargins(original.contentsMargins());
        probe = std::move(label);
    }
    const bool growsLeft = control.kind == ControlKind::LabelRight;
    const int below = control.kind == ControlKind::CheckBox ? 0 : kSpare;
    const QRect own(growsLeft ? kSpare : 0, 0, built.width(), built.height());
    probe->setGeometry(own.adjusted(growsLeft ? -kSpare : 0, 0, growsLeft ? 0 : kSpare, below));
    canvas.resize(own.width() + kSpare * 2, own.height() + kSpare * 2);
    canvas.show();
    const RenderedPixels pixels(canvas);
    const QColor background = pixels.commonColour(canvas.rect());
    return pixels.inkBounds(canvas.rect(), background).translated(-own.topLeft());
}

TEST(LabelFit, EveryStaticTextOfEveryDialogFitsItsRectangle)
{
    for (const NamedTable& named : kTables) {
        QWidget dialog;
        static_cast<void>(buildDialog(*named.table, &dialog));
        const QList<QWidget*> built = dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(built.size(), static_cast<qsizetype>(named.table->controls.size())) << named.name;
        for (std::size_t i = 0; i < named.table->controls.size(); ++i) {
            const ControlEntry& control = named.table->controls[i];
            if (!isStaticText(control)) {
                continue;
            }
            const QWidget& widget = *built.at(static_cast<qsizetype>(i));
            const QRectF ink = inkOfUnclippedText(control, widget);
            std::printf("fit at scale %.2f: ink %6.2f..%6.2f, rows to %5.2f, in %3d x %2d: %s \"%s\"\n",
                        widget.devicePixelRatioF(), ink.left(), ink.right(), ink.bottom(), widget.width(),
                        widget.height(), named.name, control.text);
            SCOPED_TRACE(testing::Message() << named.name << ": \"" << control.text << "\"");
            ASSERT_FALSE(ink.isEmpty());
            EXPECT_GE(ink.left(), 0.0);
            EXPECT_LE(ink.right(), widget.width());
            EXPECT_LE(ink.bottom(), widget.height());
        }
    }
}

} // namespace
} // namespace zelvano::layouts
