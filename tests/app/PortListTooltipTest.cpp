#include "support/DialogFixture.h"

#include "layouts/MainDialogLayout.h"
#include "support/RenderedPixels.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

namespace zelvano::test {
namespace {

const char* const kLongPort = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_DRIVE0123456789-if00-port0";
const char* const kShortPort = "/dev/ttyUSB7";

class LongPortName : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainDialogSeams seams;
        seams.prompts = &m_prompts;
        seams.devices = &m_noDevices;
        m_dialog = std::make_unique<MainDialog>(std::vector<std::string>{kLongPort, kShortPort}, seams);
        m_dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
        m_ports = qobject_cast<QComboBox*>(m_dialog->control(layouts::main_dialog::kPortList));
        ASSERT_NE(m_ports, nullptr);
        ASSERT_EQ(m_ports->count(), 2);
        ASSERT_GT(m_ports->fontMetrics().horizontalAdvance(QString::fromLatin1(kLongPort)), m_ports->width())
            << "the path should be too long for the closed list";
    }

    ScriptedPrompts m_prompts;
    FakeDeviceSource m_noDevices;
    std::unique_ptr<MainDialog> m_dialog;
    QComboBox* m_ports = nullptr;
};

TEST_F(LongPortName, TheListAndEachEntryCarryTheWholeNameAsToolTip)
{
    EXPECT_EQ(m_ports->toolTip(), kLongPort);
    EXPECT_EQ(m_ports->itemData(0, Qt::ToolTipRole).toString(), kLongPort);
    EXPECT_EQ(m_ports->itemData(1, Qt::ToolTipRole).toString(), kShortPort);
    m_ports->setCurrentIndex(1);
    EXPECT_EQ(m_ports->toolTip(), kShortPort);
}

// Read from the dropped list's pixels: the long entry's ink is as wide as its whole text, so
// nothing was cut off or elided. In the style of the Windows build, which, unlike this platform's,
// drops the list no wider than the closed box unless told otherwise.
TEST_F(LongPortName, TheDroppedListShowsTheWholeName)
{
    const std::unique_ptr<QStyle> windowsStyle(QStyleFactory::create(QStringLiteral("Windows")));
    ASSERT_NE(windowsStyle, nullptr);
    m_ports->setStyle(windowsStyle.get());
    m_ports->showPopup();
    QAbstractItemView* list = m_ports->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    const QRect entry = list->visualRect(list->model()->index(0, 0));
    const RenderedPixels pixels(*list->viewport());
    const QRectF ink = pixels.inkBounds(entry, pixels.commonColour(entry));
    const int textWidth = list->fontMetrics().horizontalAdvance(QString::fromLatin1(kLongPort));
    EXPECT_GE(ink.width(), textWidth - 2);
    EXPECT_LE(ink.right(), list->viewport()->width());
    m_ports->hidePopup();
    m_ports->setStyle(nullptr);
}

} // namespace
} // namespace zelvano::test
