// Return and keypad Enter as the platform's dialogs take them: on a focused button they press that
// button; elsewhere in a dialog with a default button they press the default.
#include "support/DialogFixture.h"

#include "app/AboutDialog.h"
#include "app/PasswordDialog.h"
#include "app/Prompts.h"
#include "layouts/MainDialogLayout.h"
#include "layouts/PasswordDialogLayout.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace zelvano::test {
namespace {

using Requests = std::vector<std::string>;

struct EnterKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

const EnterKey kEnterKeys[] = {
    {"Return", Qt::Key_Return, Qt::NoModifier},
    {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
};

// Shows the window and makes it the active one, so focus and key events go where a user's would.
void activate(QWidget& window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Gives widget the keyboard focus the way a user does it: by Tab from wherever the focus is.
void tabTo(QWidget& window, const QWidget& widget)
{
    for (int presses = 0; presses < 30 && QApplication::focusWidget() != &widget; ++presses) {
        QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &window,
                        Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), &widget);
}

void press(const EnterKey& key)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key.key, key.modifiers);
}

namespace main_ids = layouts::main_dialog;

class MainWindowKeyboard : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        activate(*dialog);
    }
};

TEST_F(MainWindowKeyboard, EnterOnAFocusedButtonPressesIt)
{
    for (const EnterKey& key : kEnterKeys) {
        SCOPED_TRACE(key.name);
        tabTo(*dialog, *dialog->button(main_ids::kConnect));
        press(key);
        ASSERT_EQ(caption(), "Trennen") << prompts.seen.join(" / ").toStdString();
        sim.clearRequests();

        tabTo(*dialog, *dialog->button(main_ids::kStop));
        press(key);
        EXPECT_EQ(requestsSeen(), Requests{"41 34"});

        tabTo(*dialog, *dialog->button(main_ids::kConnect));
        press(key);
        EXPECT_EQ(caption(), "Verbinden");
    }
}

// The window's default button is hidden, so Return away from a button presses nothing; above all it
// neither connects nor closes the window.
TEST_F(MainWindowKeyboard, EnterAwayFromAButtonPressesNothing)
{
    for (const EnterKey& key : kEnterKeys) {
        SCOPED_TRACE(key.name);
        tabTo(*dialog, *dialog->control(main_ids::kPortList));
        press(key);
        EXPECT_EQ(caption(), "Verbinden");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(sim.requests().empty());
    }
}

TEST_F(MainWindowKeyboard, EnterOnBeendenClosesTheWindow)
{
    tabTo(*dialog, *dialog->button(main_ids::kQuit));
    press(kEnterKeys[0]);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

namespace password_ids = layouts::password_dialog;

struct PasswordCase {
    const char* name;
    int focusId; // where the focus is when the key is pressed
    const EnterKey& key;
    bool accepted;
};

const PasswordCase kPasswordCases[] = {
    {"Return in the edit", password_ids::kPassword, kEnterKeys[0], true},
    {"keypad Enter in the edit", password_ids::kPassword, kEnterKeys[1], true},
    {"Return on OK", password_ids::kOk, kEnterKeys[0], true},
    {"Return on Cancel", password_ids::kCancel, kEnterKeys[0], false},
    {"keypad Enter on Cancel", password_ids::kCancel, kEnterKeys[1], false},
};

TEST(PasswordDialogKeyboard, EnterPressesTheFocusedButtonElseOk)
{
    for (const PasswordCase& c : kPasswordCases) {
        SCOPED_TRACE(c.name);
        PasswordDialog dialog;
        activate(dialog);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("vexlo"));
        tabTo(dialog, *dialog.findChild<QWidget*>(QStringLiteral("c%1").arg(c.focusId)));
        press(c.key);

        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(dialog.password(), c.accepted ? QStringLiteral("vexlo") : QString());
    }
}

TEST(AboutBoxKeyboard, EnterClosesIt)
{
    for (const EnterKey& key : kEnterKeys) {
        SCOPED_TRACE(key.name);
        AboutDialog dialog;
        activate(dialog);
        press(key);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

// The question's box, answered from inside its own event loop: Tab moves from OK to Cancel.
TEST(QuestionBoxKeyboard, EnterPressesTheFocusedButtonElseOk)
{
    const struct {
        const char* name;
        int tabs;
        bool answer;
    } cases[] = {{"Return on OK", 0, true}, {"Return on Cancel", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString focusedText;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            activate(*box);
            for (int i = 0; i < c.tabs; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
            focusedText = focused != nullptr ? focused->text() : QString();
            if (!focusedText.isEmpty()) {
                QTest::keyClick(focused, Qt::Key_Return);
            } else {
                box->close();
            }
        });
        WidgetPrompts prompts;
        EXPECT_EQ(prompts.question(nullptr, QStringLiteral("Weiter?")), c.answer)
            << focusedText.toStdString();
    }
}

} // namespace
} // namespace zelvano::test
