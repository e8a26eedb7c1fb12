#include "support/DialogFixture.h"

#include "layouts/MainDialogLayout.h"
#include "layouts/qt/ReadableColours.h"
#include "support/RenderedPixels.h"
#include "support/ScopedPalette.h"
#include "tools/offscreen/DarkPalette.h"

#include <QApplication>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

namespace zelvano::test {
namespace {

constexpr double kLeastContrast = 3.0;

// The logo's title and subtitle, in the logo's own pixels.
const QRect kTitle(50, 6, 93, 28);
const QRect kSubtitle(51, 34, 92, 18);

class Logo : public DialogTest {
protected:
    // The contrast of the strongest stroke in part of the logo against the window behind it.
    double contrastOf(const QRect& part, const char* name)
    {
        runEventsFor(20);
        const RenderedPixels pixels(*dialog);
        const QWidget& logo = *dialog->control(layouts::main_dialog::kLogo);
        const QRect area = part.translated(logo.mapTo(dialog.get(), QPoint(0, 0)));
        const QColor window = dialog->palette().color(QPalette::Window);
        const QColor stroke = pixels.strongestAgainst(area, window);
        const double ratio = layouts::contrastRatio(stroke, window);
        std::printf("logo %-8s %5.2f:1 (%s on %s)\n", name, ratio, qPrintable(stroke.name()),
                    qPrintable(window.name()));
        return ratio;
    }
};

// The window is built in the light palette; the desktop then switches to a dark one and back.
TEST_F(Logo, StandsOutFromTheWindowInTheLightPaletteAndAfterASwitchToADarkOne)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_GE(contrastOf(kTitle, "title"), kLeastContrast);
    EXPECT_GE(contrastOf(kSubtitle, "subtitle"), kLeastContrast);
    {
        const ScopedPalette dark(darkPalette());
        EXPECT_GE(contrastOf(kTitle, "title"), kLeastContrast);
        EXPECT_GE(contrastOf(kSubtitle, "subtitle"), kLeastContrast);
    }
    EXPECT_GE(contrastOf(kTitle, "title"), kLeastContrast);
}

} // namespace
} // namespace zelvano::test
