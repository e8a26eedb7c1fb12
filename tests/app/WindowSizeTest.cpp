// Run once per screen scale (QT_SCALE_FACTOR 1, 1.25, 1.5 and 2).
#include "support/DialogFixture.h"

#include "app/StatusPanes.h"

#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace zelvano::test {
namespace {

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class WindowSize : public DialogTest {};

TEST_F(WindowSize, TheWindowKeepsItsSizeWithTheStatusBarOnItsBottomEdge)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    const QSize built = dialog->size();
    // Equal minimum and maximum sizes are what pin the window.
    EXPECT_EQ(dialog->minimumSize(), built);
    EXPECT_EQ(dialog->maximumSize(), built);

    // One request is larger and one smaller, so both limits are tried; events run before the size
    // is read again.
    for (const QSize& asked : {built + QSize(300, 200), built - QSize(100, 100)}) {
        dialog->resize(asked);
        runEventsFor(20);
        EXPECT_EQ(dialog->size(), built);
    }
    const QWidget& status = dialog->statusPanes();
    // The point just below the status bar, in the dialog's coordinates, must equal the dialog's
    // height.
    EXPECT_EQ(status.mapTo(dialog.get(), QPoint(0, status.height())).y(), dialog->height());
    EXPECT_EQ(status.width(), dialog->width());
}

} // namespace
} // namespace zelvano::test
