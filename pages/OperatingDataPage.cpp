#include "OperatingDataPage.h"

#include "layouts/OperatingDataPageLayout.h"
#include "layouts/qt/DialogBuilder.h"
#include "pages/CurrentPlot.h"
#include "pages/model/OperatingDataTexts.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <string_view>

namespace zelvano {
namespace {

namespace ids = layouts::operating_data_page;

// Dialog units between the end of the time axis's unit and the frame around the chart.
constexpr int kUnitFrameClearance = 4;

const char* const kStopCaption = "Stop";
const char* const kStartCaption = "Start";

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

OperatingDataPage::~OperatingDataPage()
{
    // The window's handlers call back into the page, so it must not outlive the page.
    delete m_window.data();
}

const layouts::DialogTable& OperatingDataPage::dialogTable() const
{
    return layouts::kOperatingDataPageLayout;
}

QWidget* OperatingDataPage::createWindow(QWidget* parent)
{
    auto* window = new QWidget(parent);
    m_window = window;
    bindControls(*window);
    transferToControls();
    drawCurrentPlot();
    m_pollTimer->start(kPollPeriodMs);
    return window;
}

void OperatingDataPage::bindControls(QWidget& window)
{
    const layouts::ControlFactory makePlot = [this](const layouts::ControlEntry& control,
                                                    QWidget* parent) -> QWidget* {
        return control.id == ids::kCurrentPlot ? new CurrentPlot(m_trace, parent) : nullptr;
    };
    const layouts::BuiltDialog built =
        layouts::buildDialog(layouts::kOperatingDataPageLayout, &window, makePlot);
    m_plot = static_cast<CurrentPlot*>(built.controls.at(ids::kCurrentPlot));
    m_plot->placeOver(m_plot->geometry());
    placeTimeAxisLabels(built);
    for (const auto& [id, widget] : built.controls) {
        if (auto* field = qobject_cast<QLineEdit*>(widget)) {
            m_fields.emplace(id, field);
        }
    }
    m_ventilatingBox = static_cast<QCheckBox*>(built.controls.at(ids::kVentilating));
    m_stopStart = static_cast<QPushButton*>(built.controls.at(ids::kStopStart));
    QObject::connect(m_stopStart, &QPushButton::clicked, &window, [this] { onStopStart(); });
    m_pollTimer = new QTimer(&window);
    QObject::connect(m_pollTimer, &QTimer::timeout, &window, [this] { pollTick(); });
}

// The tick marks' step is whole pixels, so labels placed in dialog units drift off them towards
// the right. Each label is centred under its mark; the unit moves with the last label, so the two
// cannot run into each other, but no nearer to the group's frame than kUnitFrameClearance.
void OperatingDataPage::placeTimeAxisLabels(const layouts::BuiltDialog& built)
{
    int lastShift = 0;
    for (const ids::TimeAxisLabel& entry : ids::kTimeAxisLabels) {
        auto* label = static_cast<QLabel*>(built.controls.at(entry.id));
        const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
        const int x = m_plot->x() + timeTickX(m_plot->plotSize().width(), entry.tick) - textWidth / 2;
        lastShift = x - label->x();
        label->move(x, label->y());
    }
    auto* unit = static_cast<QLabel*>(built.controls.at(ids::kTimeUnitLabel));
    // The ink's right end; a font engine that reports a box far past the text (wine's, for the
    // fonts it stands in with) is held to one glyph's width beyond the advance.
    const QFontMetrics metrics = unit->fontMetrics();
    const int unitWidth = std::min(metrics.boundingRect(unit->text()).right() + 1,
                                   metrics.horizontalAdvance(unit->text()) + metrics.maxWidth());
    const int frameRight = built.controls.at(ids::kChartGroup)->geometry().right();
    const int furthest = frameRight - layouts::dialogXToPixels(built.units, kUnitFrameClearance) - unitWidth;
    unit->move(std::min(unit->x() + lastShift, furthest), unit->y());
}

void OperatingDataPage::setField(int id, const QString& text)
{
    QLineEdit* field = m_fields.at(id);
    if (field->text() != text) {
        field->setText(text);
    }
}

void OperatingDataPage::transferToControls()
{
    if (!hasWindow()) {
        return;
    }
    setField(ids::kPosition, m_positionText);
    setField(ids::kState, m_stateText);
    m_ventilatingBox->setChecked(m_ventilating);
    setField(ids::kEndPositionClosed, QString::number(m_endPositionClosed));
    setField(ids::kEndPositionOpen, QString::number(m_endPositionOpen));
    setField(ids::kCycleCounter, QString::number(m_cycleCounter));
    setField(ids::kLastError, m_lastErrorText);
    setField(ids::kMotorCurrent, m_currentLive ? QString::number(m_trace.shownCurrent()) : QString());
    setField(ids::kCurrentLimit, QString::number(m_trace.shownLimit()));
}

void OperatingDataPage::setPosition(std::int8_t position)
{
    if (!hasWindow()) {
        return;
    }
    m_positionText = QString::fromStdString(positionText(position));
    transferToControls();
}

void OperatingDataPage::setState(std::uint8_t state)
{
    if (!hasWindow()) {
        return;
    }
    // The drive has just finished locking: fetch the new cycle count and error after this poll.
    if (state == kStateLockedOff && m_poller != nullptr) {
        m_poller->requestSlowPoll();
    }
    m_stateText = fromView(stateName(state));
    transferToControls();
}

void OperatingDataPage::setVentilating(std::uint8_t value)
{
    if (!hasWindow()) {
        return;
    }
    m_ventilating = value != 0;
    transferToControls();
}

void OperatingDataPage::setEndPositionClosed(std::int8_t position)
{
    m_endPositionClosed = position;
    transferToControls();
}

void OperatingDataPage::setEndPositionOpen(std::int8_t position)
{
    m_endPositionOpen = position;
    transferToControls();
}

void OperatingDataPage::setCycleCounter(std::uint32_t count)
{
    m_cycleCounter = cycleCounterValue(count);
    transferToControls();
}

void OperatingDataPage::setLastError(std::uint8_t code)
{
    if (!hasWindow()) {
        return;
    }
    m_lastErrorText = fromView(errorName(code));
    transferToControls();
}

// The field shows every poll's current; the chart stores it by the time of the poll.
void OperatingDataPage::addMotorCurrentSample(std::uint16_t milliamps)
{
    if (!m_trace.accepts(milliamps)) {
        return;
    }
    const int samples = m_timeStep.samplesFor(m_pollClock.milliseconds());
    static_cast<void>(m_trace.addSample(milliamps, samples));
    m_currentLive = true;
    if (samples > 0) {
        drawCurrentPlot();
    } else {
        transferToControls();
    }
}

void OperatingDataPage::setCurrentLimit(std::uint16_t milliamps)
{
    // The new line shows with the next redraw, which the next accepted sample brings.
    if (m_trace.setLimit(milliamps)) {
        transferToControls();
    }
}

void OperatingDataPage::showNoReading()
{
    m_positionText.clear();
    m_stateText.clear();
    m_ventilating = false;
    m_currentLive = false;
    transferToControls();
}

void OperatingDataPage::onStopStart()
{
    const bool running = m_trace.toggleRunning();
    if (running) {
        // The pause leaves no mark in the curve.
        m_timeStep.restart();
    }
    if (m_stopStart != nullptr && hasWindow()) {
        m_stopStart->setText(QString::fromLatin1(running ? kStopCaption : kStartCaption));
    }
}

void OperatingDataPage::drawCurrentPlot()
{
    if (!hasWindow()) {
        return;
    }
    transferToControls();
    m_plot->redraw();
}

void OperatingDataPage::pollTick()
{
    if (m_poller != nullptr) {
        m_ticker.tick(m_portAttached, *m_poller);
    }
}

} // namespace zelvano
