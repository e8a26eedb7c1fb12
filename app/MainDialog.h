#pragma once

#include "EventPumping.h"
#include "HeldPresses.h"
#include "Prompts.h"
#include "link/Clock.h"
#include "link/DevicePort.h"
#include "link/PortFactory.h"
#include "pages/OperatingDataPage.h"
#include "pages/SettingsPage.h"
#include "pages/SystemBeeper.h"
#include "service/DriveService.h"
#include "service/ServiceHost.h"

#include <QDialog>
#include <QSize>
#include <QTimer>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QMenuBar;
class QPushButton;
class QVBoxLayout;

namespace zelvano {

class MainSheet;
class PortListBox;
class StatusPanes;

// What tests put in place of the real dialogs, adapters and wall clock.
struct MainDialogSeams {
    Prompts* prompts = nullptr;
    PortDeviceSource* devices = nullptr;
    Clock* clock = nullptr;
    // Where the firmware update's file dialog starts and its dumps go; beside the program if empty.
    std::filesystem::path firmwareFolder;
    std::filesystem::path dumpFolder;
    // Where the update keeps the drive's start words; the user's state folder if unset.
    std::optional<std::filesystem::path> stateFolder;
    // The room the screen leaves for the window (its available geometry): a window larger than
    // that shows its controls in a scrolled view that fits. Unset: the window is as large as its
    // controls need, whatever the screen.
    std::optional<QSize> screenSpace;
};

// "Zelvano": the one window of the program, a front end over DriveService. It shows the state that
// the session and the firmware update report and forwards every click to them; it holds no
// protocol logic.
class MainDialog final : public QDialog, public ServiceHost {
    Q_OBJECT
public:
    explicit MainDialog(std::vector<std::string> extraPorts, MainDialogSeams seams = {},
                        QWidget* parent = nullptr);
    ~MainDialog() override;

    // A control of the dialog's table by its id; nullptr for an unknown id.
    [[nodiscard]] QWidget* control(int id) const;
    [[nodiscard]] QPushButton* button(int id) const;
    [[nodiscard]] ServiceSession& session() { return m_service->session(); }
    [[nodiscard]] StatusPanes& statusPanes() const { return *m_status; }
    [[nodiscard]] MainSheet& sheet() const { return *m_sheet; }
    [[nodiscard]] SettingsPage& settingsPage() { return *m_settingsPage; }
    [[nodiscard]] OperatingDataPage& dataPage() { return *m_dataPage; }

    // Menu "?".
    void onAboutCommand();
    // The button "Firmware-Update".
    void onFirmwareUpdate();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
#ifdef Q_OS_WIN
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
#endif

private:
    void buildWindow();
    // Puts the client into a scrolled view when the window would not fit its screen.
    void fitToScreen(QWidget& client, const QMenuBar& menuBar, QVBoxLayout& layout);
    // The logo in the colours of the window's palette.
    void showLogo();
    void connectButtons();
    void onVentilationPollTick();
    void addAboutToSystemMenu();

    // ServiceHost
    void showFailure(const Failure& failure) override;
    void showMessage(const std::string& text) override;
    bool askOkCancel(const std::string& text) override;
    void setConnectCaption(const std::string& caption) override;
    void setConnectEnabled(bool on) override;
    void setStatusText(const std::string& text) override;
    void enableDriveControls(bool on) override;
    void showVentilation(bool on) override;
    void setPortList(const std::vector<std::string>& names, int selected, bool enabled) override;
    void showProgress(bool visible) override;
    void setProgress(int percent) override;
    void repaintOperatingData() override;
    std::optional<std::string> chooseFirmwareFile(const std::string& startFolder) override;
    std::optional<std::u16string> askPassword() override;

    WidgetPrompts m_widgetPrompts;
    Prompts& m_prompts;
    SystemClock m_systemClock;
    PumpingClock m_clock;
    LongWaitPumping m_longWaits;
    DevicePort m_serialPort;
    PumpingPort m_port;
    std::unique_ptr<PortDeviceSource> m_systemDevices = makeSystemDeviceSource();
    MainDialogSeams m_seams;
    SystemBeeper m_beeper;
    MainSheet* m_sheet = nullptr;
    SettingsPage* m_settingsPage = nullptr;
    OperatingDataPage* m_dataPage = nullptr;
    std::unique_ptr<DriveService> m_service;
    std::unique_ptr<HeldPresses> m_presses;
    StatusPanes* m_status = nullptr;
    PortListBox* m_portList = nullptr;
    std::map<int, QWidget*> m_controls;
    QTimer m_ventilationPollTimer;
};

} // namespace zelvano
