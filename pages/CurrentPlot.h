#pragma once

#include "pages/model/CurrentPlotGeometry.h"
#include "pages/model/CurrentTrace.h"

#include <QPixmap>
#include <QSize>
#include <QWidget>

namespace zelvano {

// The motor-current chart over the plot area of the operating-data page. The widget covers the
// plot area and a strip of rows below it, where the time-axis tick marks go; outside the marks the
// strip shows the page behind it. The plot area's picture is composed off-screen and shown in one
// step, so the chart does not flicker while it scrolls.
class CurrentPlot : public QWidget {
    Q_OBJECT
public:
    // The marks run from row h + 3 up to row h with the end pixel left out: rows h + 1 to h + 3.
    static constexpr int kStripRows = CurrentPlotGeometry::kTickRows + 1;

    CurrentPlot(const CurrentTrace& trace, QWidget* parent);

    // Covers the given plot area (in the parent's coordinates) and the strip below it.
    void placeOver(const QRect& plotArea);
    [[nodiscard]] QSize plotSize() const;
    // Paints the chart now rather than at the next turn of the event loop.
    void redraw();

    // The plot area's picture with a limit line and a curve (a non-empty geometry), at the given
    // device pixel ratio so it stays sharp on high-density screens.
    [[nodiscard]] static QPixmap composePicture(const CurrentPlotGeometry& geometry, QSize plotSize,
                                                qreal devicePixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CurrentTrace& m_trace;
};

} // namespace zelvano
