/*
 * Checks how the tab sheet drives its pages: the first page gets its window when it is added, the
 * second on its first selection, and coming back to a page transfers its members to the controls
 * again. A real SettingsPage sits on the first tab and a FakePage on the second, which notes
 * window creations, transfers and the state of its window at destruction in a PageLog. The log
 * belongs to the fixture, so it can still be read once the sheet has destroyed the page.
 */
#include "pages/MainSheet.h"
#include "RecordingBeeper.h"
#include "layouts/qt/DialogUnits.h"
#include "pages/SettingsPage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>

#include <gtest/gtest.h>

namespace zelvano {
namespace {

const layouts::DialogTable kDataSpec{131, "Bertriebsdaten", 409, 263, "MS Sans Serif", 8, {}};

struct PageLog {
    int windowsCreated = 0;
    int transfers = 0;
    bool windowAliveAtDestruction = false;
};

// The QPointer turns null by itself when Qt deletes the window through its parent, so hasWindow()
// and the destructor see the real state without being told.
class FakePage final : public PropertyPage {
public:
    FakePage(const layouts::DialogTable& table, PageLog& log) : m_table(table), m_log(log) {}
    ~FakePage() override { m_log.windowAliveAtDestruction = !m_window.isNull(); }

    const layouts::DialogTable& dialogTable() const override { return m_table; }
    QWidget* createWindow(QWidget* parent) override
    {
        ++m_log.windowsCreated;
        m_window = new QWidget(parent);
        return m_window;
    }
    bool hasWindow() const override { return !m_window.isNull(); }
    void transferToControls() override { ++m_log.transfers; }

private:
    const layouts::DialogTable& m_table;
    PageLog& m_log;
    QPointer<QWidget> m_window;
};

class MainSheetTest : public ::testing::Test {
protected:
    // The sheet takes ownership of the pages, so both raw pointers are valid until m_sheet is
    // reset.
    MainSheetTest()
    {
        m_settings = &m_sheet->addPage(std::make_unique<SettingsPage>(m_beeper));
        m_data = &m_sheet->addPage(std::make_unique<FakePage>(kDataSpec, m_dataLog));
    }

    test::RecordingBeeper m_beeper;
    // Declared before m_sheet and so destroyed after it, because ~FakePage writes here.
    PageLog m_dataLog;
    std::unique_ptr<MainSheet> m_sheet = std::make_unique<MainSheet>();
    SettingsPage* m_settings = nullptr;
    FakePage* m_data = nullptr;
};

TEST_F(MainSheetTest, HasTheTwoTabsInOrderWithTheFirstSelectedAndCreated)
{
    ASSERT_EQ(m_sheet->count(), 2);
    EXPECT_EQ(m_sheet->tabText(0), "Einstellungen");
    EXPECT_EQ(m_sheet->tabText(1), "Bertriebsdaten");
    EXPECT_EQ(m_sheet->currentIndex(), 0);
    EXPECT_TRUE(m_settings->hasWindow());
    EXPECT_FALSE(m_data->hasWindow());
    EXPECT_EQ(m_dataLog.windowsCreated, 0);
    m_settings->enableSettings(true); // works from the start
    EXPECT_TRUE(m_sheet->findChild<QComboBox*>("c1013")->isEnabled());
}

TEST_F(MainSheetTest, CreatesTheSecondWindowOnFirstSelectionAndTransfersOnLaterOnes)
{
    m_sheet->show();
    m_sheet->setCurrentIndex(1);
    EXPECT_TRUE(m_data->hasWindow());
    EXPECT_EQ(m_dataLog.windowsCreated, 1);
    EXPECT_EQ(m_dataLog.transfers, 0);

    // Tab 1 is selected twice more, which gives two transfers; the window from the first visit is
    // reused.
    m_sheet->setCurrentIndex(0);
    m_sheet->setCurrentIndex(1);
    m_sheet->setCurrentIndex(0);
    m_sheet->setCurrentIndex(1);
    EXPECT_EQ(m_dataLog.windowsCreated, 1);
    EXPECT_EQ(m_dataLog.transfers, 2);
}

TEST_F(MainSheetTest, ReactivatedSettingsPageShowsItsMembersAgain)
{
    m_settings->setTiltWidth(36);
    auto* tilt = m_sheet->findChild<QLineEdit*>("c1017");
    ASSERT_EQ(tilt->text(), "52");
    m_sheet->setCurrentIndex(1);
    tilt->blockSignals(true);
    tilt->setText(QStringLiteral("70")); // a text neither the edit nor the page has heard of
    tilt->blockSignals(false);
    m_sheet->setCurrentIndex(0);
    EXPECT_EQ(tilt->text(), "52");
}

TEST_F(MainSheetTest, IsLargeEnoughForTheLargerPageAndTheTabBar)
{
    const QSize settings = layouts::dialogSizeInPixels(m_settings->dialogTable());
    const QSize data = layouts::dialogSizeInPixels(kDataSpec);
    EXPECT_GE(m_sheet->width(), std::max(settings.width(), data.width()));
    // The pages share one area, so the larger height counts once, with the tab bar added to it.
    EXPECT_GE(m_sheet->height(),
              std::max(settings.height(), data.height()) + m_sheet->tabBar()->sizeHint().height());
    EXPECT_GE(m_sheet->widget(0)->minimumSize().width(), settings.width());
}

TEST_F(MainSheetTest, PageWindowsGoBeforeTheirPages)
{
    // Without this selection the fake page would have no window, and the check below would prove
    // nothing.
    m_sheet->setCurrentIndex(1);
    m_sheet.reset();
    EXPECT_FALSE(m_dataLog.windowAliveAtDestruction);
}

} // namespace
} // namespace zelvano
