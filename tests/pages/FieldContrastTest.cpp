/*
 * Draws the operating data page and the settings page under a light and a dark palette and
 * measures how well the text of each checked field stands out from its background. InPalette holds
 * the palette, the test fills the page and shows its window, RenderedPixels captures the result,
 * and renderedContrast turns the pixels inside one field into a ratio. Values must be set before
 * the pixels are captured, because an empty field would leave no text to measure.
 */
#include "PageFixture.h"
#include "RecordingBeeper.h"
#include "layouts/OperatingDataPageLayout.h"
#include "layouts/SettingsPageLayout.h"
#include "layouts/qt/ReadableColours.h"
#include "pages/SettingsPage.h"
#include "support/RenderedPixels.h"
#include "support/ScopedPalette.h"
#include "tools/offscreen/DarkPalette.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

namespace zelvano::test {
namespace {

namespace data = layouts::operating_data_page;

constexpr double kLeastContrast = 4.5;
// The edit's frame and the room inside it, which hold no text.
constexpr int kFrameInset = 2;

// Holds a function instead of a finished palette, since the table is set up before main() and the
// application's style cannot be asked until a QApplication exists.
struct NamedPalette {
    const char* name;
    QPalette (*make)();
};

const NamedPalette kPalettes[] = {
    {"light", [] { return QApplication::style()->standardPalette(); }},
    {"dark", darkPalette},
};

struct NamedField {
    int id;
    const char* name;
};

const NamedField kLiveFields[] = {
    {data::kPosition, "Position"},
    {data::kState, "Status"},
    {data::kEndPositionClosed, "Endlage Zu"},
    {data::kEndPositionOpen, "Endlage Auf"},
    {data::kCycleCounter, "Zyklenzähler"},
    {data::kLastError, "Letzter Fehler"},
    {data::kMotorCurrent, "Motorstrom"},
    {data::kCurrentLimit, "Strombegrenzung"},
};

// The contrast of a field's text as drawn: its strongest pixel against the field's background.
double renderedContrast(const RenderedPixels& pixels, const QLineEdit& field, const char* paletteName,
                        const char* fieldName)
{
    // The inset comes off all four sides, so a field of 100 by 20 pixels is sampled over 96 by 16;
    // the frame's own colours could otherwise win as the strongest pixel.
    const QRect inside = field.geometry().adjusted(kFrameInset, kFrameInset, -kFrameInset, -kFrameInset);
    const QColor background = pixels.commonColour(inside);
    const QColor text = pixels.strongestAgainst(inside, background);
    const double ratio = layouts::contrastRatio(text, background);
    std::printf("contrast %-5s %-16s %5.2f:1 (%s on %s)\n", paletteName, fieldName, ratio,
                qPrintable(text.name()), qPrintable(background.name()));
    return ratio;
}

// The member can use GetParam() because googletest sets the parameter before it constructs the
// fixture.
class InPalette : public ::testing::TestWithParam<NamedPalette> {
private:
    ScopedPalette m_palette{GetParam().make()};
};

// Base order matters: InPalette is constructed before PageFixture, so the palette object exists
// before the fixture's widgets and is destroyed after them.
class LiveFieldContrast : public InPalette, public PageFixture {};

TEST_P(LiveFieldContrast, EveryLiveValueReadsWellAndStaysUneditable)
{
    openTab();
    m_page->setPosition(55);
    m_page->setState(0x40);
    m_page->setEndPositionClosed(-10);
    m_page->setEndPositionOpen(98);
    m_page->setCycleCounter(1193046);
    m_page->setLastError(13);
    m_page->addMotorCurrentSample(400);
    m_page->setCurrentLimit(315);
    m_sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_sheet.get()));

    // One capture serves the whole loop, so the setters have to come before it.
    const RenderedPixels pixels(*m_sheet);
    for (const NamedField& named : kLiveFields) {
        const auto* field = control<QLineEdit>(named.id);
        ASSERT_NE(field, nullptr) << named.name;
        ASSERT_FALSE(field->text().isEmpty()) << named.name;
        EXPECT_TRUE(!field->isEnabled() || field->isReadOnly()) << named.name;
        EXPECT_GE(renderedContrast(pixels, *field, GetParam().name, named.name), kLeastContrast)
            << named.name;
    }
}

class SoftwareVersionContrast : public InPalette {};

TEST_P(SoftwareVersionContrast, TheDrivesVersionReadsWellAndStaysUneditable)
{
    RecordingBeeper beeper;
    SettingsPage page(beeper);
    // Declared after the page, so the host and the window it owns are destroyed first.
    QWidget host;
    QWidget* window = page.createWindow(&host);
    host.resize(window->size());
    // Needs the window from createWindow(); without one the setter has no effect.
    page.setSoftwareVersion("V2.14");
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    auto* field =
        host.findChild<QLineEdit*>(QStringLiteral("c%1").arg(layouts::settings_page::kSoftwareVersion));
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->text(), "V2.14");
    EXPECT_TRUE(!field->isEnabled() || field->isReadOnly());
    EXPECT_GE(renderedContrast(RenderedPixels(host), *field, GetParam().name, "Software-Version"),
              kLeastContrast);
}

// Suffixes of test names have to be unique and made of letters, digits or underscores, which both
// palette names are.
std::string paletteName(const ::testing::TestParamInfo<NamedPalette>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Palettes, LiveFieldContrast, ::testing::ValuesIn(kPalettes), paletteName);
INSTANTIATE_TEST_SUITE_P(Palettes, SoftwareVersionContrast, ::testing::ValuesIn(kPalettes), paletteName);

} // namespace
} // namespace zelvano::test
