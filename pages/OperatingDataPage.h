#pragma once

#include "layouts/qt/DialogBuilder.h"
#include "link/Clock.h"
#include "pages/PropertyPage.h"
#include "pages/model/ChartTimeStep.h"
#include "pages/model/CurrentTrace.h"
#include "pages/model/OperatingDataTicker.h"
#include "pages/model/OperatingDataView.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <map>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;

namespace zelvano {

class CurrentPlot;

// The operating-data page: the drive's live values and the motor-current chart. Its window is
// created when its tab is first shown; from then on its timer polls the main dialog through the
// poller while a port is attached. Values live in members that every setter copies to the controls.
class OperatingDataPage final : public PropertyPage, public OperatingDataView {
public:
    static constexpr int kPollPeriodMs = 50;

    // pollClock tells the time of each poll, which sets the chart's time axis.
    explicit OperatingDataPage(Clock& pollClock) : m_pollClock(pollClock) {}
    ~OperatingDataPage() override;
    OperatingDataPage(const OperatingDataPage&) = delete;
    OperatingDataPage& operator=(const OperatingDataPage&) = delete;

    // The main dialog, which runs the exchanges the page's timer asks for.
    void setPoller(OperatingDataPoller* poller) { m_poller = poller; }

    [[nodiscard]] const layouts::DialogTable& dialogTable() const override;
    QWidget* createWindow(QWidget* parent) override;
    [[nodiscard]] bool hasWindow() const override { return !m_window.isNull(); }
    void transferToControls() override;

    void attachPort() override { m_portAttached = true; }
    void setPosition(std::int8_t position) override;
    void setState(std::uint8_t state) override;
    void setVentilating(std::uint8_t value) override;
    void setEndPositionClosed(std::int8_t position) override;
    void setEndPositionOpen(std::int8_t position) override;
    void setCycleCounter(std::uint32_t count) override;
    void setLastError(std::uint8_t code) override;
    void addMotorCurrentSample(std::uint16_t milliamps) override;
    void setCurrentLimit(std::uint16_t milliamps) override;
    // Position, state, ventilation and motor current show empty until the next poll's values.
    void showNoReading() override;

    // The button "Stop" / "Start": freezes the chart or lets it run on.
    void onStopStart();
    // Transfers the members and repaints the chart at once; nothing without a window.
    void drawCurrentPlot();
    // One tick of the page's timer (the timer calls it every kPollPeriodMs).
    void pollTick();

    [[nodiscard]] std::uint32_t pollTicks() const { return m_ticker.pollTicks(); }
    [[nodiscard]] const CurrentTrace& currentTrace() const { return m_trace; }

private:
    void bindControls(QWidget& window);
    void placeTimeAxisLabels(const layouts::BuiltDialog& built);
    void setField(int id, const QString& text);

    QString m_positionText;
    QString m_stateText;
    bool m_ventilating = false;
    std::int32_t m_endPositionClosed = 0;
    std::int32_t m_endPositionOpen = 0;
    std::uint32_t m_cycleCounter = 0;
    QString m_lastErrorText;
    bool m_portAttached = false;
    // Whether the motor-current field shows a sample of the current connection.
    bool m_currentLive = true;
    OperatingDataTicker m_ticker;
    Clock& m_pollClock;
    ChartTimeStep m_timeStep;
    CurrentTrace m_trace;
    OperatingDataPoller* m_poller = nullptr;

    QPointer<QWidget> m_window;
    std::map<int, QLineEdit*> m_fields; // the display fields by id
    QCheckBox* m_ventilatingBox = nullptr;
    QPushButton* m_stopStart = nullptr;
    CurrentPlot* m_plot = nullptr;
    QTimer* m_pollTimer = nullptr;
};

} // namespace zelvano
