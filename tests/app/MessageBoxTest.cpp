/*
 * Opens the real message box and checks how a text and its reason are laid out in it. The box
 * blocks in its own event loop, so a timer queued beforehand reads its contents and presses OK
 * from within.
 */
#include "app/Prompts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>

namespace zelvano {
namespace {

struct SeenBox {
    QString text;
    QString informativeText;
    QString detailedText;
    // Stays at -1 if no box was read, which no real button count can match.
    int buttons = -1;
};

// Shows the box as the window does and reads it while it is open.
SeenBox showAndRead(const QString& text, const QString& detail)
{
    SeenBox seen;
    // A std::function, so that the lambda can name itself and try again every 10 ms until the box
    // is the active modal widget.
    std::function<void()> closer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            QTimer::singleShot(10, closer);
            return;
        }
        // Copied before the click, which ends the box.
        seen = {box->text(), box->informativeText(), box->detailedText(),
                static_cast<int>(box->buttons().size())};
        box->button(QMessageBox::Ok)->click();
    };
    QTimer::singleShot(0, closer);
    WidgetPrompts prompts;
    prompts.message(nullptr, text, detail);
    return seen;
}

TEST(MessageBox, APortThatDidNotOpenShowsItsReasonAtOnceUnderOneOkButton)
{
    const QString reason = QStringLiteral("Der Port /dev/ttyUSB0 ist von einem anderen Programm belegt.");
    const SeenBox seen = showAndRead(QStringLiteral("com-port not opend"), reason);
    EXPECT_EQ(seen.text, "com-port not opend");
    EXPECT_EQ(seen.informativeText, reason);
    EXPECT_TRUE(seen.detailedText.isEmpty()) << "a detailed text adds a second button";
    EXPECT_EQ(seen.buttons, 1);
}

} // namespace
} // namespace zelvano
