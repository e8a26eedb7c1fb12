/*
 * Checks the settings page with its real controls: the layout, the enabling of inputs, and the
 * conversion between drive values and what the technician sees. Setters take a drive value and end
 * up in the controls, getters give back what the controls hold in drive units, and leaving a
 * numeric field limits its number, with a beep if it had to be corrected. The fixture's window
 * sits in a host that stays hidden, so key and focus events are sent straight to the controls.
 * Inputs start disabled, so tests that edit call enableSettings(true) first.
 */
#include "pages/SettingsPage.h"
#include "RecordingBeeper.h"
#include "layouts/qt/DialogUnits.h"
#include "pages/NumericEdit.h"
#include "pages/model/TiltWidth.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zelvano {
namespace {

using namespace std::chrono_literals;

// The controls that enableSettings() switches; the version field 1010 is left out because it stays
// disabled.
constexpr std::array kInputIds = {1013, 1014, 1017, 1018, 1020, 1021, 1022, 1023, 1024, 1025, 1040};

class SettingsPageTest : public ::testing::Test {
protected:
    // Uses EXPECT because googletest's ASSERT macros need a function returning void; a missing
    // control is reported by its id and returned as null.
    template <class Widget = QWidget> Widget* control(int id)
    {
        auto* widget = m_window->findChild<Widget*>(QStringLiteral("c%1").arg(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }

    NumericEdit* edit(int id) { return control<NumericEdit>(id); }

    // Selecting the old text makes the first key replace it. The field is not left, so the shown
    // text is not corrected yet.
    void typeInto(int id, const char* text)
    {
        edit(id)->selectAll();
        QTest::keyClicks(edit(id), QString::fromLatin1(text));
    }

    void leave(int id)
    {
        // The hidden host gives no widget real focus, so the loss of focus is sent by hand.
        QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit(id), &focusOut);
    }

    test::RecordingBeeper m_beeper;
    SettingsPage m_page{m_beeper};
    QWidget m_host;
    // Initialised last, as it needs both page and host; the host owns the window and is destroyed
    // before the page.
    QWidget* m_window = m_page.createWindow(&m_host);
};

TEST_F(SettingsPageTest, BuildsTheLayoutWithEveryInputDisabled)
{
    EXPECT_TRUE(m_page.hasWindow());
    for (int id : kInputIds) {
        EXPECT_FALSE(control(id)->isEnabled()) << id;
    }
    EXPECT_FALSE(control(1010)->isEnabled());
    EXPECT_TRUE(control<QLineEdit>(1010)->isReadOnly());
    EXPECT_EQ(edit(1014)->text(), "0");
    EXPECT_EQ(edit(1017)->text(), "0");
    auto* speed = control<QComboBox>(1013);
    ASSERT_EQ(speed->count(), 2);
    EXPECT_EQ(speed->itemText(0), "schnell");
    EXPECT_EQ(speed->itemText(1), "langsam");
    EXPECT_EQ(speed->currentIndex(), -1);
    for (const SignalBit& signal : signalBitTable) {
        EXPECT_EQ(control<QCheckBox>(signal.controlId)->text(), QString::fromUtf8(signal.caption));
    }
}

TEST_F(SettingsPageTest, ShowsTheNoteAndTheUnitLabelsExactly)
{
    QStringList texts;
    for (const QLabel* label : m_window->findChildren<QLabel*>()) {
        texts << label->text();
    }
    // Compared exactly, including the double space after the first word and the space at the end.
    // The note is spread over two labels.
    for (const char* text :
         {"Software-Version", "Geschwindigkeit", "Lüftungsdauer", "Minuten", "Kippweite", "mm",
          "Hinweis:  geänderte Einstellungen werden erst nach dem Beschreiben (Konfiguration "
          "Schreiben) ",
          "des Quarn Vexlo Drive wirksam"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    }
}

TEST_F(SettingsPageTest, InitialisationAddsTipsHidesFourBoxesAndShortensTheGroup)
{
    EXPECT_EQ(edit(1014)->toolTip(), QString::fromUtf8("Lüftungsdauer kann 1-60 Min. betragen"));
    EXPECT_EQ(edit(1017)->toolTip(), "Die Kippweite kann im Bereich von 50-120mm eingestellt werden");
    for (const SignalBit& signal : signalBitTable) {
        // isHidden() tells what the page asked for; isVisible() would be false for every box while
        // the host is not shown.
        EXPECT_EQ(control(signal.controlId)->isHidden(), !signal.visible) << signal.controlId;
    }
    // Dialog units depend on the font, so the expected pixels are worked out from the window's
    // own.
    const layouts::DialogBaseUnits units = layouts::baseUnitsOf(m_window->font());
    const QRect group = control<QGroupBox>(1045)->geometry();
    EXPECT_EQ(group.topLeft(), layouts::dialogRectToPixels(units, 216, 22, 165, 158).topLeft());
    EXPECT_EQ(group.width(), layouts::dialogXToPixels(units, 165));
    // The group now ends where box 1023 begins, at 107 dialog units instead of 22 + 158 = 180.
    // QRect::bottom() would be one pixel short of this sum.
    EXPECT_EQ(group.top() + group.height(), control(1023)->geometry().top());
    EXPECT_EQ(control(1023)->geometry(), layouts::dialogRectToPixels(units, 237, 107, 130, 10));
}

TEST_F(SettingsPageTest, EnableSettingsSwitchesTheInputsInOrderButNeverTheVersion)
{
    struct EnableRecorder : QObject {
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::EnabledChange) {
                order << watched->objectName();
            }
            return false;
        }
        QStringList order;
    } recorder;
    // Installed after the window was built, so the list holds just the changes made by
    // enableSettings().
    for (QWidget* child : m_window->findChildren<QWidget*>()) {
        child->installEventFilter(&recorder);
    }
    m_page.enableSettings(true);
    const QStringList expected = {"c1013", "c1014", "c1017", "c1018", "c1024", "c1020",
                                  "c1023", "c1022", "c1021", "c1040", "c1025"};
    EXPECT_EQ(recorder.order, expected);
    for (int id : kInputIds) {
        EXPECT_TRUE(control(id)->isEnabled()) << id;
    }
    EXPECT_FALSE(control(1010)->isEnabled());
    m_page.enableSettings(false);
    for (int id : kInputIds) {
        EXPECT_FALSE(control(id)->isEnabled()) << id;
    }
}

struct ReadCase {
    std::uint16_t duration;
    const char* minutesShown;
    std::uint16_t durationWritten;
    std::uint8_t tilt;
    const char* millimetresShown;
    std::uint8_t tiltWritten;
};

TEST_F(SettingsPageTest, ReadValuesShowInPageUnitsAndGoBackInDriveUnits)
{
    // A minute is 600 drive units: 599 shows 0, and 40000 would be 66 but is limited to 60 and
    // goes back as 36000. Tilt values are limited to 35 to 87, shown as 50 to 120, so 25 goes back
    // as 35. A value that is read may show 0 minutes, and limiting it makes no beep.
    const ReadCase cases[] = {
        {36000, "60", 36000, 25, "50", 35},  {40000, "60", 36000, 35, "50", 35}, {599, "0", 0, 36, "52", 36},
        {21600, "36", 21600, 87, "120", 87}, {600, "1", 600, 200, "120", 87},    {0, "0", 0, 0, "50", 35},
    };
    for (const ReadCase& c : cases) {
        m_page.setVentilationDuration(c.duration);
        m_page.setTiltWidth(c.tilt);
        EXPECT_EQ(edit(1014)->text(), c.minutesShown) << c.duration;
        EXPECT_EQ(edit(1017)->text(), c.millimetresShown) << int{c.tilt};
        EXPECT_EQ(m_page.getVentilationDuration(), c.durationWritten) << c.duration;
        EXPECT_EQ(m_page.getTiltWidth(), c.tiltWritten) << int{c.tilt};
    }
    EXPECT_TRUE(m_beeper.calls.empty());
}

TEST_F(SettingsPageTest, SpeedSelectsItsEntryOrNone)
{
    const struct {
        std::uint8_t read;
        int index;
        std::uint8_t written;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, -1, 0xFF}, {1, 1, 1}, {0xFF, -1, 0xFF}};
    // A value without an entry clears the selection and is read back as 0xFF, not as itself; the
    // second 1 shows that an entry can be selected again.
    for (const auto& c : cases) {
        m_page.setSpeed(c.read);
        EXPECT_EQ(control<QComboBox>(1013)->currentIndex(), c.index) << int{c.read};
        EXPECT_EQ(m_page.getSpeed(), c.written) << int{c.read};
    }
}

TEST_F(SettingsPageTest, SignalFlagsTickTheirBoxesAndHiddenBitsGoBackUnchanged)
{
    m_page.setSignalFlags(0x24);
    for (const SignalBit& signal : signalBitTable) {
        const bool ticked = signal.controlId == 1025 || signal.controlId == 1023;
        EXPECT_EQ(control<QCheckBox>(signal.controlId)->isChecked(), ticked) << signal.controlId;
    }
    EXPECT_EQ(m_page.getSignalFlags(), 0x24);
    // An int counter, as a std::uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int flags = 0; flags <= 0xFF; ++flags) {
        m_page.setSignalFlags(static_cast<std::uint8_t>(flags));
        ASSERT_EQ(m_page.getSignalFlags(), flags);
    }
}

TEST_F(SettingsPageTest, GettersReadWhatTheTechnicianChanged)
{
    m_page.enableSettings(true);
    m_page.setSignalFlags(0x00);
    // Box 1021 carries 0x08; while disabled it would ignore the click.
    control<QCheckBox>(1021)->click();
    control<QComboBox>(1013)->setCurrentIndex(1);
    typeInto(1014, "36");
    leave(1014);
    EXPECT_EQ(m_page.getSignalFlags(), 0x08);
    EXPECT_EQ(m_page.getSpeed(), 1);
    EXPECT_EQ(m_page.getVentilationDuration(), 21600);
}

struct LeaveCase {
    int id;
    const char* typed;
    const char* shown;
    bool beeps;
};

TEST_F(SettingsPageTest, LeavingAFieldCorrectsItWithABeep)
{
    const LeaveCase cases[] = {
        {1017, "130", "120", true}, {1017, "49", "50", true}, {1017, "0", "50", true},
        {1017, "77", "77", false},  {1014, "0", "1", true},   {1014, "61", "60", true},
        {1014, "30", "30", false},
    };
    m_page.enableSettings(true);
    for (const LeaveCase& c : cases) {
        // Cleared for each case, so the count below belongs to this one correction.
        m_beeper.calls.clear();
        typeInto(c.id, c.typed);
        EXPECT_EQ(edit(c.id)->text(), c.typed) << c.id << ' ' << c.typed; // left as typed while editing
        leave(c.id);
        EXPECT_EQ(edit(c.id)->text(), c.shown) << c.id << ' ' << c.typed;
        ASSERT_EQ(m_beeper.calls.size(), c.beeps ? 1u : 0u) << c.id << ' ' << c.typed;
        if (c.beeps) {
            EXPECT_EQ(m_beeper.calls[0].frequencyHz, 400);
            EXPECT_EQ(m_beeper.calls[0].duration, 100ms);
        }
    }
    // Field 1017 still holds 77 from its last case; the cases for 1014 did not touch it.
    leave(1017);
    EXPECT_EQ(m_page.getTiltWidth(), millimetresToTiltValue(77));
}

TEST_F(SettingsPageTest, ANegativeNumberCountsAsTooLarge)
{
    m_page.enableSettings(true);
    // Put in whole, since a lone minus typed first would be refused by the edit. A negative number
    // goes to the upper limit, not the nearer lower one: -5 becomes 120 mm here and 60 minutes
    // below.
    edit(1017)->setText(QStringLiteral("-5"));
    leave(1017);
    EXPECT_EQ(edit(1017)->text(), "120");
    edit(1014)->setText(QStringLiteral("-5"));
    leave(1014);
    EXPECT_EQ(edit(1014)->text(), "60");
    EXPECT_EQ(m_beeper.calls.size(), 2u);
    EXPECT_EQ(m_page.getVentilationDuration(), 36000);
    EXPECT_EQ(m_page.getTiltWidth(), 87);
}

TEST_F(SettingsPageTest, TheNextTransferShowsTheLimitedMemberOfAnEditedField)
{
    m_page.enableSettings(true);
    typeInto(1017, "13");
    // The edit keeps 13 until the transfer, which then brings the lower limit of 50.
    EXPECT_EQ(edit(1017)->text(), "13");
    m_page.setSpeed(0); // any setter ends with a transfer to the controls
    EXPECT_EQ(edit(1017)->text(), "50");
}

// A plain TEST, as the fixture would create the window. Values set too early are not kept for
// later: the new window shows its initial state, and the version text appears once it is set
// again.
TEST(SettingsPageWithoutWindow, SettersDoNothing)
{
    test::RecordingBeeper beeper;
    SettingsPage page{beeper};
    EXPECT_FALSE(page.hasWindow());
    page.setSpeed(1);
    page.setTiltWidth(87);
    page.setSoftwareVersion("1.2");
    page.enableSettings(true);
    QWidget host;
    QWidget* window = page.createWindow(&host);
    EXPECT_EQ(window->findChild<QComboBox*>("c1013")->currentIndex(), -1);
    EXPECT_EQ(window->findChild<QLineEdit*>("c1017")->text(), "0");
    EXPECT_EQ(window->findChild<QLineEdit*>("c1010")->text(), "");
    EXPECT_FALSE(window->findChild<QComboBox*>("c1013")->isEnabled());
    page.setSoftwareVersion("1.2");
    EXPECT_EQ(window->findChild<QLineEdit*>("c1010")->text(), "1.2");
}

} // namespace
} // namespace zelvano
