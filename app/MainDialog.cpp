#include "MainDialog.h"

#include "Icons.h"
#include "PortListBox.h"
#include "StatusPanes.h"
#include "WindowFit.h"
#include "layouts/MainDialogLayout.h"
#include "layouts/qt/DialogBuilder.h"
#include "link/DriveCommands.h"
#include "pages/MainSheet.h"
#include "service/ServiceTexts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <array>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace zelvano {

using namespace layouts::main_dialog;

namespace {

constexpr int kVentilationPollPeriodMs = 50;
// The sheet sits this many pixels left of and above the placeholder's corner.
constexpr int kSheetOffset = 7;
// What a Windows 10 or 11 frame takes on each side, its resize border included.
constexpr int kWindowFrameAllowance = 8;

// The controls enableDriveControls switches, in the order it switches them.
constexpr std::array kDriveControls = {
    kOpen, kClose, kStop, kVentilate, kMasterReset, kPositionReset, kReadConfiguration, kWriteConfiguration,
    kReset};

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

MainDialog::MainDialog(std::vector<std::string> extraPorts, MainDialogSeams seams, QWidget* parent)
    : QDialog(parent), m_prompts(seams.prompts != nullptr ? *seams.prompts : m_widgetPrompts),
      m_clock(seams.clock != nullptr ? *seams.clock : m_systemClock), m_port(m_serialPort),
      m_seams(std::move(seams))
{
    buildWindow();
    PortDeviceSource& devices = m_seams.devices != nullptr ? *m_seams.devices : *m_systemDevices;
    m_service = std::make_unique<DriveService>(
        ServiceSeams{m_port, m_clock, *this, devices, *m_settingsPage, *m_dataPage}, std::move(extraPorts));
    m_presses = std::make_unique<HeldPresses>(m_service->session());
    m_dataPage->setPoller(m_presses.get());
    connectButtons();

    showVentilation(false);
    control(kMasterReset)->hide();
    control(kReset)->hide();
    connect(&m_ventilationPollTimer, &QTimer::timeout, this, &MainDialog::onVentilationPollTick);
    m_ventilationPollTimer.start(kVentilationPollPeriodMs);
}

MainDialog::~MainDialog()
{
    m_ventilationPollTimer.stop();
    // The service ends the connection first; then the pages, which refer to its session and to the
    // beeper, go before the beeper does. Presses still held refer to the session.
    m_dataPage->setPoller(nullptr);
    m_presses.reset();
    m_service.reset();
    delete m_sheet;
}

void MainDialog::buildWindow()
{
    setWindowTitle(QString::fromUtf8(layouts::kMainDialogLayout.caption));
    setWindowIcon(mainIcon());
    auto* menuBar = new QMenuBar(this);
    connect(menuBar->addAction(QString::fromUtf8(layouts::kMenuAboutText)), &QAction::triggered, this,
            [this] { m_presses->press([this] { onAboutCommand(); }); });
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The controls stand where the table puts them; a larger window would only float them in its
    // middle and lift the status bar off the bottom edge.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setMenuBar(menuBar);
    layout->addWidget(client);

    const layouts::ControlFactory makePortList = [](const layouts::ControlEntry& entry,
                                                    QWidget* parent) -> QWidget* {
        return entry.id == kPortList ? new PortListBox(parent) : nullptr;
    };
    m_controls = layouts::buildDialog(layouts::kMainDialogLayout, client, makePortList).controls;
    client->setFixedSize(client->size());
    fitToScreen(*client, *menuBar, *layout);
    m_portList = static_cast<PortListBox*>(control(kPortList));
    addAboutToSystemMenu();

    m_sheet = new MainSheet(client);
    m_settingsPage = &m_sheet->addPage(std::make_unique<SettingsPage>(m_beeper));
    m_dataPage = &m_sheet->addPage(std::make_unique<OperatingDataPage>(m_clock));
    m_sheet->move(control(kSheetPlaceholder)->pos() - QPoint(kSheetOffset, kSheetOffset));
    m_sheet->show();

    m_status = new StatusPanes(client->width(), ventilationOnIcon(), ventilationOffIcon(), client);
    m_status->move(0, client->height() - StatusPanes::kHeight);
    m_status->setStateText(QString::fromUtf8(text::kDisconnected));
    showLogo();
}

void MainDialog::fitToScreen(QWidget& client, const QMenuBar& menuBar, QVBoxLayout& layout)
{
    if (!m_seams.screenSpace) {
        return;
    }
    // The system draws the frame and the title bar outside the widgets.
    const int frame = kWindowFrameAllowance;
    const QSize chrome(2 * frame, 2 * frame + style()->pixelMetric(QStyle::PM_TitleBarHeight) +
                                      menuBar.sizeHint().height());
    const QSize shown = fittedClientSize(client.size(), *m_seams.screenSpace, chrome,
                                         style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    if (shown == client.size()) {
        return;
    }
    auto* view = new QScrollArea(this);
    view->setFrameShape(QFrame::NoFrame);
    layout.removeWidget(&client);
    view->setWidget(&client);
    view->setFixedSize(shown);
    layout.addWidget(view);
}

void MainDialog::showLogo()
{
    if (auto* logo = qobject_cast<QLabel*>(control(kLogo))) {
        logo->setPixmap(logoPixmap(palette(), devicePixelRatioF()));
    }
}

void MainDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        showLogo();
    }
    QDialog::changeEvent(event);
}

void MainDialog::connectButtons()
{
    ServiceSession& session = m_service->session();
    // Every press goes through the held presses: one that comes during an exchange waits for its end.
    const auto onClick = [this](int id, std::function<void()> handler) {
        connect(button(id), &QPushButton::clicked, this,
                [this, handler = std::move(handler)] { m_presses->press(handler); });
    };
    onClick(kConnect, [&session] { session.onConnect(); });
    onClick(kReadConfiguration, [&session] { session.readConfiguration(); });
    onClick(kWriteConfiguration, [&session] { session.writeConfiguration(); });
    onClick(kOpen, [&session] { session.onAction(action::Open); });
    onClick(kClose, [&session] { session.onAction(action::Close); });
    onClick(kStop, [&session] { session.onAction(action::Stop); });
    onClick(kReset, [&session] { session.onAction(action::Reset); });
    onClick(kVentilate, [&session] { session.onVentilate(); });
    onClick(kPositionReset, [&session] { session.onPositionReset(); });
    onClick(kMasterReset, [&session] { session.onMasterReset(); });
    onClick(kFirmwareUpdate, [this] { onFirmwareUpdate(); });
    onClick(kQuit, [this] {
        if (!m_service->session().busy()) {
            accept();
        }
    });
    connect(m_portList, &QComboBox::activated, this, [this](int index) { m_service->ports().select(index); });
}

QWidget* MainDialog::control(int id) const
{
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

QPushButton* MainDialog::button(int id) const
{
    return qobject_cast<QPushButton*>(control(id));
}

void MainDialog::onVentilationPollTick()
{
    m_service->session().onVentilationPollTick(m_dataPage->hasWindow());
    m_presses->carryOut();
}

void MainDialog::onAboutCommand()
{
    m_service->session().onAbout([this] { m_prompts.about(this); });
}

void MainDialog::onFirmwareUpdate()
{
    UpdateFolders folders = UpdateFolders::forThisProgram();
    if (!m_seams.firmwareFolder.empty()) {
        folders.firmwareFolder = m_seams.firmwareFolder;
    }
    if (!m_seams.dumpFolder.empty()) {
        folders.dumpFolder = m_seams.dumpFolder;
    }
    if (m_seams.stateFolder) {
        folders.stateFolder = m_seams.stateFolder;
    }
    (void)m_service->runFirmwareUpdate(std::move(folders));
}

void MainDialog::closeEvent(QCloseEvent* event)
{
    // A running exchange or update must end first; closing now would cut it off.
    if (session().busy()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void MainDialog::reject()
{
    if (!session().busy()) {
        QDialog::reject();
    }
}

void MainDialog::showFailure(const Failure& failure)
{
    m_prompts.message(this, fromUtf8(failureText(failure)), fromUtf8(failure.detail));
}

void MainDialog::showMessage(const std::string& text)
{
    m_prompts.message(this, fromUtf8(text), {});
}

bool MainDialog::askOkCancel(const std::string& text)
{
    return m_prompts.question(this, fromUtf8(text));
}

void MainDialog::setConnectCaption(const std::string& caption)
{
    button(kConnect)->setText(fromUtf8(caption));
}

void MainDialog::setConnectEnabled(bool on)
{
    button(kConnect)->setEnabled(on);
}

void MainDialog::setStatusText(const std::string& text)
{
    m_status->setStateText(fromUtf8(text));
}

void MainDialog::enableDriveControls(bool on)
{
    for (int id : kDriveControls) {
        control(id)->setEnabled(on);
    }
    m_settingsPage->enableSettings(on);
}

void MainDialog::showVentilation(bool on)
{
    m_status->showVentilation(on);
}

void MainDialog::setPortList(const std::vector<std::string>& names, int selected, bool enabled)
{
    QStringList entries;
    for (const std::string& name : names) {
        entries.append(fromUtf8(name));
    }
    m_portList->setEntries(entries, selected);
    m_portList->setEnabled(enabled);
}

void MainDialog::showProgress(bool visible)
{
    m_status->progressBar()->setVisible(visible);
}

void MainDialog::setProgress(int percent)
{
    m_status->progressBar()->setValue(percent);
}

void MainDialog::repaintOperatingData()
{
    if (m_dataPage->hasWindow()) {
        m_dataPage->drawCurrentPlot();
    }
}

std::optional<std::string> MainDialog::chooseFirmwareFile(const std::string& startFolder)
{
    const std::optional<QString> path = m_prompts.firmwareFile(this, fromUtf8(startFolder));
    if (!path) {
        return std::nullopt;
    }
    return path->toStdString();
}

std::optional<std::u16string> MainDialog::askPassword()
{
    const std::optional<QString> typed = m_prompts.password(this);
    if (!typed) {
        return std::nullopt;
    }
    return std::u16string(reinterpret_cast<const char16_t*>(typed->utf16()),
                          static_cast<std::size_t>(typed->size()));
}

#ifdef Q_OS_WIN
void MainDialog::addAboutToSystemMenu()
{
    const QString item = QString::fromUtf8(layouts::kAboutMenuString);
    HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(winId()), FALSE);
    if (item.isEmpty() || menu == nullptr) {
        return;
    }
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kAboutSystemCommand, reinterpret_cast<const wchar_t*>(item.utf16()));
}

bool MainDialog::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    const auto* msg = static_cast<const MSG*>(message);
    // Windows keeps the low four bits of a system command for itself. No box opens inside a
    // running exchange.
    if (msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == kAboutSystemCommand) {
        if (!session().busy()) {
            m_prompts.about(this);
        }
        *result = 0;
        return true;
    }
    return QDialog::nativeEvent(eventType, message, result);
}
#else
void MainDialog::addAboutToSystemMenu()
{
    // Only Windows gives a window a system menu; elsewhere the "?" menu is the way in.
}
#endif

} // namespace zelvano
