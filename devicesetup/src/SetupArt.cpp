/*
 * Paints the setup's artwork in code rather than loading it. The first picture is a square logo of
 * a wallet with a padlock on its flap. The second is a horizontal rule that fades from a colour to
 * transparent. Both return transparent pixmaps that the dialogs set on labels.
 */
#include "devicesetup/SetupArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace devicesetup {

QPixmap LogoPicture(int side)
{
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The drawing is laid out on a 48-unit grid, and this scale stretches it to the requested
    // side. With a side of 80, each unit becomes 80/48, about 1.67 pixels.
    painter.scale(side / 48.0, side / 48.0);

    // The wallet: a rounded body with a flap.
    QLinearGradient leather(0, 10, 0, 44);
    leather.setColorAt(0, QColor(0x3b, 0x6e, 0xa8));
    leather.setColorAt(1, QColor(0x20, 0x4a, 0x87));
    painter.setPen(QPen(QColor(0x12, 0x2e, 0x5c), 1.5));
    painter.setBrush(leather);
    painter.drawRoundedRect(QRectF(3, 12, 42, 30), 5, 5);
    painter.setBrush(QColor(0x72, 0x9f, 0xcf));
    painter.drawRoundedRect(QRectF(27, 20, 18, 14), 3, 3);

    // The padlock on the flap.
    painter.setPen(QPen(QColor(0x55, 0x57, 0x53), 2.2));
    painter.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    shackle.moveTo(32.5, 27);
    shackle.lineTo(32.5, 23);
    // The arc starts at 180 degrees, the left point of a box centred on (36, 22.5). It sweeps -180
    // degrees, which goes clockwise over the top at y = 18 and ends at the right point, where the
    // next line drops back down.
    shackle.arcTo(QRectF(32.5, 18, 7, 9), 180, -180);
    shackle.lineTo(39.5, 27);
    painter.drawPath(shackle);
    painter.setPen(QPen(QColor(0x8f, 0x59, 0x02), 1));
    painter.setBrush(QColor(0xed, 0xd4, 0x00));
    painter.drawRoundedRect(QRectF(30, 26, 12, 9), 1.5, 1.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2e, 0x34, 0x36));
    painter.drawEllipse(QPointF(36, 29.5), 1.4, 1.4);
    painter.drawRect(QRectF(35.4, 29.5, 1.2, 3));
    return picture;
}

QPixmap RulePicture(const QSize& size, const QColor& color)
{
    // expandedTo keeps each side at least 1 pixel, so an empty or zero size still gives a 1 x 1
    // pixmap and a gradient of non-zero width.
    QPixmap picture(size.expandedTo(QSize(1, 1)));
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // The gradient runs along x only. It is the full colour at the left edge and the same colour
    // with alpha 0 at the right edge.
    QLinearGradient fade(0, 0, picture.width(), 0);
    fade.setColorAt(0, color);
    QColor faded = color;
    faded.setAlpha(0);
    fade.setColorAt(1, faded);
    painter.fillRect(picture.rect(), fade);
    return picture;
}

} // namespace devicesetup
