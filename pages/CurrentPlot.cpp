#include "CurrentPlot.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QPoint>

#include <array>

namespace zelvano {
namespace {

const QColor kFieldColour(0, 0, 0);
const QColor kLimitColour(255, 0, 0);
const QColor kCurveColour(0, 255, 0);

// An aliased 1 px pen with flat caps covers a line's pixels along its longer axis from the lower
// coordinate up to, not including, the higher one. For lines that run right or down that is the
// move-to / line-to rule (start pixel drawn, end pixel left out).
QPen linePen(const QColor& colour)
{
    QPen pen(colour);
    pen.setWidth(1);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QPoint toQPoint(const PlotPoint& point)
{
    return QPoint(point.x, point.y);
}

void drawCurve(QPainter& painter, const CurrentPlotGeometry& geometry)
{
    std::array<QPoint, CurrentTrace::kCapacity + 1> vertices;
    const int count = static_cast<int>(geometry.curveSize);
    for (int k = 0; k < count; ++k) {
        vertices[static_cast<std::size_t>(k)] = toQPoint(geometry.curve[static_cast<std::size_t>(k)]);
    }
    painter.setPen(linePen(kCurveColour));
    // The first segment is always level, so the path's start pixel is drawn and its end pixel left
    // out; inner vertices are drawn once. Only a last segment that climbs steeper than 45 degrees
    // differs: there the flat cap falls on its lower end, so its top pixel is drawn instead.
    painter.drawPolyline(vertices.data(), count);
}

} // namespace

CurrentPlot::CurrentPlot(const CurrentTrace& trace, QWidget* parent) : QWidget(parent), m_trace(trace) {}

void CurrentPlot::placeOver(const QRect& plotArea)
{
    setGeometry(plotArea.adjusted(0, 0, 0, kStripRows));
}

QSize CurrentPlot::plotSize() const
{
    return QSize(width(), height() - kStripRows);
}

void CurrentPlot::redraw()
{
    repaint();
}

QPixmap CurrentPlot::composePicture(const CurrentPlotGeometry& geometry, QSize plotSize,
                                    qreal devicePixelRatio)
{
    QPixmap picture(plotSize * devicePixelRatio);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(kFieldColour);
    QPainter painter(&picture);
    painter.setPen(linePen(kLimitColour));
    painter.drawLine(toQPoint(geometry.limitLine.from), toQPoint(geometry.limitLine.to));
    drawCurve(painter, geometry);
    return picture;
}

void CurrentPlot::paintEvent(QPaintEvent*)
{
    const QSize area = plotSize();
    if (area.isEmpty()) {
        return;
    }
    const CurrentPlotGeometry geometry = currentPlotGeometry(m_trace, area.width(), area.height());
    QPainter painter(this);
    // The marks stand on the page, not on the black field, so they take the page's text colour.
    const QColor tickColour = palette().color(QPalette::WindowText);
    for (const PlotLine& tick : geometry.ticks) {
        painter.fillRect(QRect(tick.to.x, tick.to.y + 1, 1, CurrentPlotGeometry::kTickRows), tickColour);
    }
    if (geometry.empty) {
        painter.fillRect(QRect(QPoint(0, 0), area), kFieldColour);
        return;
    }
    painter.drawPixmap(0, 0, composePicture(geometry, area, devicePixelRatioF()));
}

} // namespace zelvano
