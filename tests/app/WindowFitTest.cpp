/*
 * Checks how a dialog is made to fit the room a screen leaves for it. The size calculation is
 * tried alone against a table of hand-worked cases; the other tests build real dialogs through one
 * helper that injects the available space. A dialog built with no space given serves as the
 * reference for the full size, and the fitted ones must either equal it or scroll over content of
 * the same size.
 */
#include "app/WindowFit.h"
#include "app/MainDialog.h"
#include "app/ScriptedPrompts.h"
#include "app/StatusPanes.h"
#include "support/FakeDeviceSource.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zelvano::test {
namespace {

TEST(FittedClientSize, KeepsWhatFitsAndScrollsOnlyWhereItMust)
{
    // Chrome comes off the space first, then each bar takes 10 from the other direction. For 1000
    // x 500 that leaves 980 x 440: 600 is too high, so a side bar makes the width 810. For 820 x
    // 500 only 800 x 440 is left, so 810 no longer fits and the width stays at 800. For 10 x 10
    // the remainder is negative and is held at 0.
    struct Case {
        const char* name;
        QSize space;
        QSize fitted;
    };
    // Content 800 x 600, chrome 20 x 60, bars 10 thick.
    const Case cases[] = {
        {"room to spare", {1000, 1000}, {800, 600}},
        {"exactly the room", {820, 660}, {800, 600}},
        {"too low: a bar down the side, the width grows by it", {1000, 500}, {810, 440}},
        {"too low and only just wide enough: the side bar narrows the view, a bar across too",
         {820, 500},
         {800, 440}},
        {"too narrow: a bar across, the height grows by it", {600, 1000}, {580, 610}},
        {"too small both ways", {400, 300}, {380, 240}},
        {"no room at all", {10, 10}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fittedClientSize({800, 600}, c.space, {20, 60}, 10), c.fitted);
    }
}

// The seams take the addresses of both fakes, so callers declare them before the dialog and they
// are destroyed after it.
std::unique_ptr<MainDialog> dialogOn(std::optional<QSize> space, ScriptedPrompts& prompts,
                                     FakeDeviceSource& devices)
{
    MainDialogSeams seams;
    seams.prompts = &prompts;
    seams.devices = &devices;
    seams.screenSpace = space;
    return std::make_unique<MainDialog>(std::vector<std::string>{}, seams);
}

// The screens and scales a technician's laptop has: what the screen leaves for a window, in the
// window's own (scaled) pixels, is the screen less a 48-pixel taskbar.
TEST(WindowOnItsScreen, FitsEveryCommonScreenAtEveryScaleWithAllItsControlsWithinReach)
{
    ScriptedPrompts prompts;
    FakeDeviceSource devices;
    const std::unique_ptr<MainDialog> unfitted = dialogOn(std::nullopt, prompts, devices);
    unfitted->show();
    const QSize whole = unfitted->size();
    constexpr int kTaskbar = 48;
    const int titleBar = unfitted->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
        for (const double scale : {1.0, 1.25, 1.5, 1.75}) {
            SCOPED_TRACE(std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + " at " +
                         std::to_string(scale));
            // The taskbar is taken off after scaling: 1366 x 768 at 1.5 gives 910 x 512, less 48,
            // so 910 x 464.
            const QSize space(static_cast<int>(screen.width() / scale),
                              static_cast<int>(screen.height() / scale) - kTaskbar);
            const std::unique_ptr<MainDialog> dialog = dialogOn(space, prompts, devices);
            dialog->show();
            // A widget's size leaves out the window frame, so an allowance for it is added; the
            // branch below must use the same one.
            const QSize framed = dialog->size() + QSize(16, 16 + titleBar);
            EXPECT_LE(framed.width(), space.width());
            EXPECT_LE(framed.height(), space.height());
            const auto* view = dialog->findChild<QScrollArea*>();
            if (whole.width() + 16 <= space.width() && whole.height() + 16 + titleBar <= space.height()) {
                EXPECT_EQ(view, nullptr) << "a window that fits is shown whole";
                EXPECT_EQ(dialog->size(), whole);
                continue;
            }
            ASSERT_NE(view, nullptr);
            // Every control stays where the table puts it; the view scrolls to it.
            EXPECT_EQ(view->widget()->size(), unfitted->statusPanes().parentWidget()->size());
            // One bar with somewhere to scroll is enough, since the window may be short of room in
            // one direction only.
            EXPECT_EQ(view->verticalScrollBar()->maximum() > 0 || view->horizontalScrollBar()->maximum() > 0,
                      true);
        }
    }
}

TEST(WindowOnItsScreen, ABigScreenShowsTheWindowAsItWasBuilt)
{
    ScriptedPrompts prompts;
    FakeDeviceSource devices;
    const std::unique_ptr<MainDialog> unfitted = dialogOn(std::nullopt, prompts, devices);
    // 2112 is a 2160-pixel-high screen less the 48-pixel taskbar, at scale 1.
    const std::unique_ptr<MainDialog> onBigScreen = dialogOn(QSize(3840, 2112), prompts, devices);
    unfitted->show();
    onBigScreen->show();
    EXPECT_EQ(onBigScreen->size(), unfitted->size());
    EXPECT_EQ(onBigScreen->findChild<QScrollArea*>(), nullptr);
}

} // namespace
} // namespace zelvano::test
