#pragma once

#include "pages/PropertyPage.h"
#include "pages/model/SettingsModel.h"
#include "pages/model/SettingsView.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <map>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace zelvano {

class Beeper;
class NumericEdit;

// Tab 1 of the main sheet: the drive's settings. Its values live in the model's members, which go
// to the controls at the end of every setter and come back from them at the start of every getter;
// setters do nothing while the page has no window.
class SettingsPage final : public QObject, public SettingsView, public PropertyPage {
    Q_OBJECT
public:
    explicit SettingsPage(Beeper& beeper, QObject* parent = nullptr);

    [[nodiscard]] const layouts::DialogTable& dialogTable() const override;
    QWidget* createWindow(QWidget* parent) override;
    [[nodiscard]] bool hasWindow() const override { return !m_window.isNull(); }
    void transferToControls() override;
    void transferFromControls();

    void setSoftwareVersion(const std::string& text) override;
    void enableSettings(bool on) override;
    void setSpeed(std::uint8_t value) override;
    void setVentilationDuration(std::uint16_t tenthsOfSecond) override;
    void setSignalFlags(std::uint8_t flags) override;
    void setTiltWidth(std::uint8_t tiltValue) override;
    [[nodiscard]] std::uint8_t getSpeed() override;
    [[nodiscard]] std::uint16_t getVentilationDuration() override;
    [[nodiscard]] std::uint8_t getTiltWidth() override;
    [[nodiscard]] std::uint8_t getSignalFlags() override;

private:
    // Runs a setter's change while the window exists, then shows the members.
    void changeMembers(const std::function<void()>& change);
    void bindControls(const std::map<int, QWidget*>& controls);
    void initialiseWindow(const std::map<int, QWidget*>& controls);
    void onVentilationChanged();
    void onTiltChanged();
    void onVentilationFocusLost();
    void onTiltFocusLost();
    void applyCorrection(NumericEdit& edit, const FieldCorrection& correction);

    Beeper& m_beeper;
    SettingsModel m_model;
    QPointer<QWidget> m_window;
    QLineEdit* m_versionEdit = nullptr;
    QComboBox* m_speedList = nullptr;
    NumericEdit* m_ventilationEdit = nullptr;
    NumericEdit* m_tiltEdit = nullptr;
    std::array<QCheckBox*, kSignalBitCount> m_signalChecks{}; // by bit
    std::array<QWidget*, 11> m_enabledBySettings{};           // in the order they are switched
};

} // namespace zelvano
