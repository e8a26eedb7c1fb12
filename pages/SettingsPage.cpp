/*
 * Builds the settings page's window from its dialog table and keeps the controls in step with the
 * members held by m_model. Incoming values pass through changeMembers, which alters the model or
 * an edit and then rewrites the controls; the getters go the other way, reading the controls into
 * the members before the model works out the result. The two numeric edits also report by signal:
 * each change reaches the model at once, while leaving a field may bring back a corrected number.
 * createWindow must have run before a setter has an effect; until then the getters answer from the
 * members as they stand.
 */
#include "SettingsPage.h"

#include "layouts/SettingsPageLayout.h"
#include "layouts/qt/DialogBuilder.h"
#include "pages/Beeper.h"
#include "pages/NumericEdit.h"
#include "pages/model/SettingsTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace zelvano {
namespace {

using namespace layouts::settings_page;
using namespace std::chrono_literals;

constexpr int kBeepFrequencyHz = 400;
constexpr std::chrono::milliseconds kBeepDuration = 100ms;

// The software-version field is shown only and never enabled.
constexpr std::array<int, 11> kEnableOrder = {1013, 1014, 1017, 1018, 1024, 1020,
                                              1023, 1022, 1021, 1040, 1025};

QWidget* makeNumericEdit(const layouts::ControlEntry& control, QWidget* parent)
{
    // bindControls casts the ventilation and tilt controls to NumericEdit, so their table entries
    // must be of this kind. A null result leaves the control to buildDialog.
    return control.kind == layouts::ControlKind::NumericEdit ? new NumericEdit(parent) : nullptr;
}

} // namespace

SettingsPage::SettingsPage(Beeper& beeper, QObject* parent) : QObject(parent), m_beeper(beeper) {}

const layouts::DialogTable& SettingsPage::dialogTable() const
{
    return layouts::kSettingsPageLayout;
}

QWidget* SettingsPage::createWindow(QWidget* parent)
{
    auto* window = new QWidget(parent);
    const layouts::BuiltDialog built =
        layouts::buildDialog(layouts::kSettingsPageLayout, window, makeNumericEdit);
    // Order matters: transferToControls returns early while hasWindow() is false and uses the
    // pointers that bindControls fills in.
    m_window = window;
    bindControls(built.controls);
    transferToControls();
    initialiseWindow(built.controls);
    return window;
}

void SettingsPage::bindControls(const std::map<int, QWidget*>& controls)
{
    m_versionEdit = static_cast<QLineEdit*>(controls.at(kSoftwareVersion));
    m_speedList = static_cast<QComboBox*>(controls.at(kSpeed));
    m_ventilationEdit = static_cast<NumericEdit*>(controls.at(kVentilationDuration));
    m_tiltEdit = static_cast<NumericEdit*>(controls.at(kTiltWidth));
    // The boxes are stored by bit number, not table order, so an index here matches the same index
    // in the members' signalChecks. Both transfers visit every bit below kSignalBitCount, so each
    // needs a table entry.
    for (const SignalBit& signal : signalBitTable) {
        m_signalChecks.at(static_cast<std::size_t>(signal.bit)) =
            static_cast<QCheckBox*>(controls.at(signal.controlId));
    }
    for (std::size_t i = 0; i < kEnableOrder.size(); ++i) {
        m_enabledBySettings.at(i) = controls.at(kEnableOrder.at(i));
    }
    connect(m_ventilationEdit, &NumericEdit::changed, this, &SettingsPage::onVentilationChanged);
    connect(m_tiltEdit, &NumericEdit::changed, this, &SettingsPage::onTiltChanged);
    connect(m_ventilationEdit, &NumericEdit::focusLost, this, &SettingsPage::onVentilationFocusLost);
    connect(m_tiltEdit, &NumericEdit::focusLost, this, &SettingsPage::onTiltFocusLost);
}

void SettingsPage::initialiseWindow(const std::map<int, QWidget*>& controls)
{
    m_ventilationEdit->setToolTip(QString::fromUtf8(text::kVentilationRange));
    m_tiltEdit->setToolTip(QString::fromUtf8(text::kTiltRange));
    // Hidden boxes stay bound and keep their ticks, so transferFromControls still reads their bits
    // as last set.
    for (const SignalBit& signal : signalBitTable) {
        if (!signal.visible) {
            controls.at(signal.controlId)->hide();
        }
    }
    // The group box frames only the visible boxes: it ends where the first hidden one begins.
    QWidget* group = controls.at(kSignalGroup);
    const QRect frame = group->geometry();
    // With the frame's top at 100 and the hidden box's top at 180, the height becomes 80 and the
    // frame's last row is 179.
    const int bottom = controls.at(kFirstHiddenSignal)->geometry().top();
    group->setGeometry(frame.left(), frame.top(), frame.width(), bottom - frame.top());
}

void SettingsPage::transferToControls()
{
    if (!hasWindow()) {
        return;
    }
    const SettingsMembers& members = m_model.members();
    m_versionEdit->setText(QString::fromStdString(members.softwareVersion));
    m_speedList->setCurrentIndex(members.speedIndex);
    // setText raises the edit's changed signal only if the text differs, and the handler then runs
    // before the next line.
    m_ventilationEdit->setText(QString::number(members.ventilationMinutes));
    m_tiltEdit->setText(QString::number(members.tiltMillimetres));
    for (std::size_t bit = 0; bit < kSignalBitCount; ++bit) {
        m_signalChecks.at(bit)->setChecked(members.signalChecks.at(bit));
    }
}

void SettingsPage::transferFromControls()
{
    if (!hasWindow()) {
        return;
    }
    SettingsMembers& members = m_model.members();
    members.softwareVersion = m_versionEdit->text().toStdString();
    members.speedIndex = m_speedList->currentIndex();
    // getValue gives the last number the edit accepted, so refused text never gets into the
    // members.
    members.ventilationMinutes = static_cast<std::uint32_t>(m_ventilationEdit->getValue());
    members.tiltMillimetres = static_cast<std::uint32_t>(m_tiltEdit->getValue());
    for (std::size_t bit = 0; bit < kSignalBitCount; ++bit) {
        members.signalChecks.at(bit) = m_signalChecks.at(bit)->isChecked();
    }
}

void SettingsPage::setSoftwareVersion(const std::string& text)
{
    changeMembers([&] { m_model.setSoftwareVersion(text); });
}

// Without a window the request is dropped, not kept for a window created later.
void SettingsPage::enableSettings(bool on)
{
    if (!hasWindow()) {
        return;
    }
    m_model.enableSettings(on);
    for (QWidget* control : m_enabledBySettings) {
        control->setEnabled(on);
    }
}

void SettingsPage::setSpeed(std::uint8_t value)
{
    changeMembers([&] { m_model.setSpeed(value); });
}

void SettingsPage::setVentilationDuration(std::uint16_t tenthsOfSecond)
{
    // The field's change notification runs the change rule on the member.
    changeMembers([&] { m_ventilationEdit->setValue(SettingsModel::minutesForDuration(tenthsOfSecond)); });
}

void SettingsPage::setSignalFlags(std::uint8_t flags)
{
    changeMembers([&] { m_model.setSignalFlags(flags); });
}

void SettingsPage::setTiltWidth(std::uint8_t tiltValue)
{
    changeMembers([&] { m_tiltEdit->setValue(SettingsModel::millimetresForTiltValue(tiltValue)); });
}

// The window check comes first because some changes use the edits, which exist only once the
// window is built.
void SettingsPage::changeMembers(const std::function<void()>& change)
{
    if (!hasWindow()) {
        return;
    }
    change();
    transferToControls();
}

std::uint8_t SettingsPage::getSpeed()
{
    transferFromControls();
    return m_model.getSpeed();
}

std::uint16_t SettingsPage::getVentilationDuration()
{
    transferFromControls();
    return m_model.getVentilationDuration();
}

std::uint8_t SettingsPage::getTiltWidth()
{
    transferFromControls();
    return m_model.getTiltWidth();
}

std::uint8_t SettingsPage::getSignalFlags()
{
    transferFromControls();
    return m_model.getSignalFlags();
}

// A cleared field arrives here as 0, and a refused change as the previous number.
void SettingsPage::onVentilationChanged()
{
    m_model.ventilationFieldChanged(m_ventilationEdit->getValue());
}

void SettingsPage::onTiltChanged()
{
    m_model.tiltFieldChanged(m_tiltEdit->getValue());
}

void SettingsPage::onVentilationFocusLost()
{
    applyCorrection(*m_ventilationEdit, m_model.ventilationFieldLeft(m_ventilationEdit->getValue()));
}

void SettingsPage::onTiltFocusLost()
{
    applyCorrection(*m_tiltEdit, m_model.tiltFieldLeft(m_tiltEdit->getValue()));
}

void SettingsPage::applyCorrection(NumericEdit& edit, const FieldCorrection& correction)
{
    if (!correction.corrected) {
        return;
    }
    // This raises changed, so the model has the corrected number before the beep.
    edit.setValue(correction.value);
    m_beeper.beep(kBeepFrequencyHz, kBeepDuration);
}

} // namespace zelvano
