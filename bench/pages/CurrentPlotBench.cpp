/*
 * Times the motor current plot at three depths: redrawing a full ring, adding a sample together
 * with the redraw it causes, and composing the picture alone. Each benchmark builds its own shown
 * page and fills the ring before the timed loop, so the set-up is not measured. The application
 * object in main has to exist before a benchmark creates its widgets.
 */
#include "pages/CurrentPlot.h"
#include "pages/OperatingDataPage.h"
#include "pages/model/ChartTimeStep.h"
#include "pages/model/CurrentPlotGeometry.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace zelvano {
namespace {

// Each poll comes one chart step after the last, so every sample is stored and redrawn.
class OneStepPerPoll final : public Clock {
public:
    std::int64_t wholeSeconds() override { return m_nowMs / 1000; }
    // Reading the time also moves it on by one step, so an additional read would widen the gap
    // between samples.
    std::int64_t milliseconds() override { return m_nowMs += ChartTimeStep::kStepMs; }
    void sleepMs(int ms) override { m_nowMs += ms; }

private:
    std::int64_t m_nowMs = 0;
};

// A shown page whose ring holds 100 samples of a saw-tooth current.
struct FullPage {
    OneStepPerPoll pollClock;
    std::unique_ptr<QWidget> sheet = std::make_unique<QWidget>();
    // Declared after the clock, so it is destroyed before the clock it was given.
    OperatingDataPage page{pollClock};
    CurrentPlot* plot = nullptr;

    FullPage()
    {
        QWidget* window = page.createWindow(sheet.get());
        sheet->resize(window->size());
        sheet->show();
        // Handles the pending resize and show events now, outside the timed loops.
        QApplication::processEvents();
        for (int i = 0; i < CurrentTrace::kCapacity; ++i) {
            // The values climb by 37 and wrap below 500: 0, 37 and so on to 481, then 18.
            page.addMotorCurrentSample(static_cast<std::uint16_t>((i * 37) % 500));
        }
        plot = sheet->findChild<CurrentPlot*>(QStringLiteral("c1036"));
    }
};

void drawCurrentPlotFullRing(benchmark::State& state)
{
    FullPage full;
    for (auto _ : state) {
        full.page.drawCurrentPlot();
    }
    state.counters["plot_w"] = full.plot->plotSize().width();
    state.counters["plot_h"] = full.plot->plotSize().height();
}
BENCHMARK(drawCurrentPlotFullRing)->Unit(benchmark::kMicrosecond);

void addSampleWithRedraw(benchmark::State& state)
{
    FullPage full;
    std::uint16_t sample = 0;
    for (auto _ : state) {
        full.page.addMotorCurrentSample(sample);
        sample = static_cast<std::uint16_t>((sample + 37) % 500);
    }
}
BENCHMARK(addSampleWithRedraw)->Unit(benchmark::kMicrosecond);

void composePictureOnly(benchmark::State& state)
{
    FullPage full;
    const QSize size = full.plot->plotSize();
    for (auto _ : state) {
        const CurrentPlotGeometry geometry =
            currentPlotGeometry(full.page.currentTrace(), size.width(), size.height());
        benchmark::DoNotOptimize(CurrentPlot::composePicture(geometry, size, 1.0));
    }
}
BENCHMARK(composePictureOnly)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zelvano

int main(int argc, char** argv)
{
    // Must come before QApplication, which chooses its platform plugin on construction; a value
    // already set by the user is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
