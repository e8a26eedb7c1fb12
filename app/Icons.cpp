#include "Icons.h"

#include "layouts/qt/ReadableColours.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <functional>

namespace zelvano {
namespace {

const QColor kFrameBlue(0x1F, 0x4E, 0x8C);
const QColor kGlass(0xCF, 0xE6, 0xF7);
const QColor kAirGreen(0x2E, 0x9E, 0x48);
constexpr QSize kLogoSize(143, 60);
// Small text, so the bar for text rather than the 3:1 for a picture.
constexpr double kLogoContrast = 4.5;

// A window sash tilted open at its top: the frame, the glass and the gap the air passes.
void drawSash(QPainter& p, const QRectF& r, const QColor& frame, const QColor& glass)
{
    const qreal w = r.width();
    const qreal h = r.height();
    p.setPen(QPen(frame, std::max<qreal>(1.0, w / 14)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    QPainterPath sash;
    sash.moveTo(r.left() + w * 0.18, r.top() + h * 0.30);
    sash.lineTo(r.right() - w * 0.18, r.top() + h * 0.30);
    sash.lineTo(r.right() - w * 0.12, r.bottom() - h * 0.10);
    sash.lineTo(r.left() + w * 0.12, r.bottom() - h * 0.10);
    sash.closeSubpath();
    p.setBrush(glass);
    p.drawPath(sash);
}

QPixmap drawIcon(int size, const std::function<void(QPainter&, const QRectF&)>& draw)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, QRectF(0, 0, size, size));
    return pixmap;
}

} // namespace

QIcon mainIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        icon.addPixmap(drawIcon(size, [](QPainter& p, const QRectF& r) {
            p.setPen(Qt::NoPen);
            p.setBrush(kFrameBlue);
            p.drawRoundedRect(r, r.width() / 6, r.width() / 6);
            drawSash(p,
                     r.adjusted(r.width() * 0.16, r.height() * 0.16, -r.width() * 0.16, -r.height() * 0.16),
                     Qt::white, kGlass);
        }));
    }
    return icon;
}

QPixmap ventilationOnIcon()
{
    return drawIcon(16, [](QPainter& p, const QRectF& r) {
        drawSash(p, r.adjusted(1, 1, -1, -1), kFrameBlue, kGlass);
        p.setPen(QPen(kAirGreen, 1.5));
        p.drawLine(QPointF(4, 3), QPointF(12, 3));
        p.drawLine(QPointF(6, 1.5), QPointF(10, 1.5));
    });
}

QPixmap ventilationOffIcon()
{
    return drawIcon(
        16, [](QPainter& p, const QRectF& r) { drawSash(p, r.adjusted(1, 1, -1, -1), Qt::gray, Qt::white); });
}

QPixmap logoPixmap(const QPalette& palette, qreal devicePixelRatio)
{
    const QColor background = palette.color(QPalette::Window);
    const QColor towardsText = palette.color(QPalette::WindowText);
    const QColor blue = layouts::readableColour(kFrameBlue, towardsText, background, kLogoContrast);
    const QColor grey = layouts::readableColour(Qt::darkGray, towardsText, background, kLogoContrast);
    QPixmap pixmap(kLogoSize * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    drawSash(p, QRectF(4, 8, 40, 44), blue, kGlass);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(19);
    title.setBold(true);
    p.setFont(title);
    p.setPen(blue);
    p.drawText(QRectF(50, 6, 93, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Zelvano"));
    QFont subtitle(QStringLiteral("DejaVu Sans"));
    subtitle.setPixelSize(11);
    p.setFont(subtitle);
    p.setPen(grey);
    p.drawText(QRectF(51, 34, 92, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vexlo Drive"));
    return pixmap;
}

} // namespace zelvano
