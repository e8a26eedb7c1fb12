#include "layouts/qt/DialogBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>

namespace zelvano::layouts {
namespace {

using K = ControlKind;

constexpr std::array kControls = {
    ControlEntry{kNoId, K::GroupBox, "Gruppe", 5, 5, 100, 60, NoFlags},
    ControlEntry{10, K::Label, "Links", 10, 10, 40, 8, NoFlags},
    ControlEntry{11, K::LabelRight, "Rechts", 10, 20, 40, 8, NoFlags},
    ControlEntry{12, K::Edit, "Text", 60, 10, 40, 14, ReadOnly | Disabled},
    ControlEntry{13, K::PasswordEdit, "", 60, 30, 40, 14, NoFlags},
    ControlEntry{14, K::DropList, "eins\nzwei\ndrei", 60, 50, 48, 52, NoFlags},
    ControlEntry{15, K::CheckBox, "Häkchen", 10, 30, 40, 10, Hidden},
    ControlEntry{16, K::Frame, "", 120, 5, 50, 50, BlackFrame},
    ControlEntry{17, K::Icon, "", 120, 60, 20, 20, NoFlags},
    ControlEntry{18, K::PushButton, "Knopf", 120, 90, 50, 14, NoFlags},
    ControlEntry{19, K::DefaultPushButton, "Standard", 180, 90, 50, 14, Hidden | Disabled},
    ControlEntry{20, K::NumericEdit, "0", 180, 10, 40, 14, NoFlags},
    ControlEntry{kNoId, K::Label, "ohne Id", 180, 30, 40, 8, NoFlags},
};
const DialogTable kSpec{500, "Probe", 240, 120, "MS Sans Serif", 8, kControls};

class DialogBuilderTest : public ::testing::Test {
protected:
    template <class Widget> Widget* control(int id)
    {
        auto* widget = qobject_cast<Widget*>(m_built.controls.at(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }

    QWidget m_parent;
    BuiltDialog m_built = buildDialog(kSpec, &m_parent);
};

TEST_F(DialogBuilderTest, ListsEveryControlWithAnIdByIdAndObjectName)
{
    EXPECT_EQ(m_built.controls.size(), 11u);
    for (const auto& [id, widget] : m_built.controls) {
        EXPECT_EQ(widget->objectName(), QStringLiteral("c%1").arg(id));
        EXPECT_EQ(widget->parentWidget(), &m_parent);
    }
    EXPECT_EQ(m_parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), kControls.size());
}

TEST_F(DialogBuilderTest, MakesTheWidgetOfEachKindWithItsText)
{
    EXPECT_EQ(control<QLabel>(10)->text(), "Links");
    EXPECT_TRUE(control<QLabel>(10)->alignment() & Qt::AlignLeft);
    EXPECT_TRUE(control<QLabel>(11)->alignment() & Qt::AlignRight);
    EXPECT_EQ(control<QLineEdit>(12)->text(), "Text");
    EXPECT_EQ(control<QLineEdit>(13)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(control<QLineEdit>(20)->text(), "0");
    auto* list = control<QComboBox>(14);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(2), "drei");
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_EQ(control<QCheckBox>(15)->text(), QString::fromUtf8("Häkchen"));
    EXPECT_EQ(control<QFrame>(16)->frameShape(), QFrame::Box);
    EXPECT_NE(control<QLabel>(17), nullptr);
    EXPECT_EQ(control<QPushButton>(18)->text(), "Knopf");
    EXPECT_FALSE(control<QPushButton>(18)->isDefault());
    EXPECT_TRUE(control<QPushButton>(19)->isDefault());
}

TEST_F(DialogBuilderTest, AppliesTheInitialFlags)
{
    m_parent.show();
    EXPECT_TRUE(control<QLineEdit>(12)->isReadOnly());
    EXPECT_FALSE(control<QLineEdit>(12)->isEnabled());
    EXPECT_FALSE(control<QLineEdit>(13)->isReadOnly());
    EXPECT_TRUE(control<QLineEdit>(13)->isEnabled());
    EXPECT_TRUE(control<QCheckBox>(15)->isHidden());
    EXPECT_TRUE(control<QPushButton>(19)->isHidden());
    EXPECT_FALSE(control<QPushButton>(19)->isEnabled());
    EXPECT_TRUE(control<QPushButton>(18)->isVisible());
}

TEST_F(DialogBuilderTest, PlacesControlsAtTheirDialogUnitGeometry)
{
    EXPECT_EQ(m_parent.font().pointSize(), 8);
    EXPECT_EQ(m_parent.size(),
              QSize(dialogXToPixels(m_built.units, 240), dialogYToPixels(m_built.units, 120)));
    EXPECT_EQ(control<QLineEdit>(12)->geometry(), dialogRectToPixels(m_built.units, 60, 10, 40, 14));
    EXPECT_EQ(control<QFrame>(16)->geometry(), dialogRectToPixels(m_built.units, 120, 5, 50, 50));
    // A drop-down list is as high as its closed box; the table's height is that of the open list.
    auto* list = control<QComboBox>(14);
    EXPECT_EQ(list->geometry().topLeft(), dialogRectToPixels(m_built.units, 60, 50, 48, 52).topLeft());
    EXPECT_EQ(list->height(), list->sizeHint().height());
}

TEST_F(DialogBuilderTest, LaterControlsLieAboveTheGroupBoxAroundThem)
{
    const QObjectList children = m_parent.children();
    const auto group = std::find_if(children.begin(), children.end(), [](QObject* child) {
        return qobject_cast<QGroupBox*>(child) != nullptr;
    });
    ASSERT_NE(group, children.end());
    EXPECT_LT(children.indexOf(*group), children.indexOf(m_built.controls.at(10)));
}

TEST(DialogBuilderFactory, CallersSupplyTheirOwnWidgetsWhichGetTheTableGeometryAndFlags)
{
    QWidget parent;
    std::vector<int> asked;
    QWidget* made = nullptr;
    const BuiltDialog built = buildDialog(kSpec, &parent, [&](const ControlEntry& control, QWidget* owner) {
        asked.push_back(control.id);
        if (control.kind != K::NumericEdit) {
            return static_cast<QWidget*>(nullptr);
        }
        made = new QLineEdit(QStringLiteral("eigen"), owner);
        return made;
    });
    EXPECT_EQ(asked.size(), kControls.size());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(built.controls.at(20), made);
    EXPECT_EQ(made->objectName(), "c20");
    EXPECT_EQ(made->geometry(), dialogRectToPixels(built.units, 180, 10, 40, 14));
    EXPECT_NE(qobject_cast<QComboBox*>(built.controls.at(14)), nullptr);
}

} // namespace
} // namespace zelvano::layouts
