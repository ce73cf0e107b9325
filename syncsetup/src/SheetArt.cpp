/*
 * Draws the wizard's pictures in code with QPainter: a gradient watermark, a small header picture
 * and two round status badges. Each helper scales its strokes and parts from the rectangle or
 * radius it is given, so the same wallet, device and arrow shapes serve every size. LoadSheetArt
 * picks the picture for an id and returns a null pixmap for any other value.
 */
#include "SheetArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cmath>

namespace {

const QColor kDeepBlue(0x20, 0x4a, 0x87);
const QColor kSkyBlue(0x72, 0x9f, 0xcf);
const QColor kWalletBrown(0x8f, 0x59, 0x02);
const QColor kWalletTan(0xe9, 0xb9, 0x6e);
const QColor kDeviceGrey(0x2e, 0x34, 0x36);
const QColor kScreenGreen(0x8a, 0xe2, 0x34);

// A folded wallet in the rectangle.
void DrawWallet(QPainter& painter, const QRectF& area)
{
    // Example for the watermark's 80 by 56 wallet: the pen is 80/24, about 3.3, wide and the
    // corners are rounded by 8.
    painter.setPen(QPen(kWalletBrown, area.width() / 24));
    painter.setBrush(kWalletTan);
    painter.drawRoundedRect(area, area.width() / 10, area.width() / 10);
    // The flap covers the right 45% of the wallet and the middle 40% of its height. The clasp sits
    // a third of the flap's height in from the flap's left edge.
    const QRectF flap(area.left() + area.width() * 0.55, area.top() + area.height() * 0.3,
                      area.width() * 0.45, area.height() * 0.4);
    painter.setBrush(kWalletBrown.lighter(130));
    painter.drawRoundedRect(flap, flap.height() / 5, flap.height() / 5);
    painter.setBrush(kWalletTan.lighter(120));
    const qreal clasp = flap.height() / 3;
    painter.drawEllipse(QPointF(flap.left() + clasp, flap.center().y()), clasp / 2, clasp / 2);
}

// A handheld device with its screen in the rectangle.
void DrawDevice(QPainter& painter, const QRectF& area)
{
    painter.setPen(QPen(Qt::black, area.width() / 30));
    painter.setBrush(kDeviceGrey);
    painter.drawRoundedRect(area, area.width() / 8, area.width() / 8);
    const QRectF screen = area.adjusted(area.width() * 0.12, area.height() * 0.1,
                                        -area.width() * 0.12, -area.height() * 0.3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kScreenGreen);
    painter.drawRect(screen);
    painter.setBrush(Qt::lightGray);
    painter.drawEllipse(QPointF(area.center().x(), area.bottom() - area.height() * 0.15),
                        area.width() * 0.1, area.width() * 0.1);
}

// Two curved arrows chasing each other around the centre.
void DrawSyncArrows(QPainter& painter, const QPointF& centre, qreal radius, const QColor& colour)
{
    painter.setPen(QPen(colour, radius / 3, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    const QRectF circle(centre.x() - radius, centre.y() - radius, radius * 2, radius * 2);
    for (int half = 0; half < 2; ++half) {
        // Angles are in sixteenths of a degree, counted counter-clockwise from three o'clock. The
        // first arc runs from 20° to 150° and the second from 200° to 330°, which leaves two gaps
        // between them.
        const int start = half * 180 * 16 + 20 * 16;
        painter.drawArc(circle, start, 130 * 16);
        QPainterPath head;
        // Each arrow head sits where its arc ends, at 150° or 330°. The sine is subtracted because
        // screen y grows downward.
        const qreal angle = qDegreesToRadians(half * 180.0 + 150.0);
        const QPointF tip(centre.x() + radius * std::cos(angle),
                          centre.y() - radius * std::sin(angle));
        const qreal size = radius / 2;
        // direction is the arc's tangent in its direction of travel, and normal points away from
        // the centre. The triangle's point therefore lies ahead of the arc's end, and its base
        // spans the stroke on both sides.
        const QPointF direction(-std::sin(angle), -std::cos(angle));
        const QPointF normal(std::cos(angle), -std::sin(angle));
        head.moveTo(tip + direction * size);
        head.lineTo(tip + normal * size);
        head.lineTo(tip - normal * size);
        head.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPath(head);
        // Restored because the head was drawn with no pen, and the next arc would otherwise
        // inherit that.
        painter.setPen(QPen(colour, radius / 3, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
    }
}

QPixmap Watermark()
{
    // No transparent fill is needed here because the gradient covers the whole picture.
    QPixmap picture(164, 314);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, picture.height());
    sky.setColorAt(0, kDeepBlue);
    sky.setColorAt(1, kSkyBlue);
    painter.fillRect(picture.rect(), sky);
    DrawWallet(painter, QRectF(22, 70, 80, 56));
    DrawDevice(painter, QRectF(92, 150, 46, 80));
    DrawSyncArrows(painter, QPointF(82, 150), 22, Qt::white);
    return picture;
}

QPixmap Header()
{
    QPixmap picture(49, 49);
    // A new pixmap's contents are uninitialized, so it is cleared before anything is drawn on part
    // of it.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawWallet(painter, QRectF(3, 10, 28, 20));
    DrawDevice(painter, QRectF(29, 18, 16, 28));
    DrawSyncArrows(painter, QPointF(26, 14), 8, kDeepBlue);
    return picture;
}

// A round badge with a mark inside: arrows when synchronized, an exclamation mark when not.
QPixmap StatusIcon(bool synchronized)
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(synchronized ? QColor(0x4e, 0x9a, 0x06) : QColor(0xc4, 0xa0, 0x00), 1.5));
    painter.setBrush(synchronized ? QColor(0x73, 0xd2, 0x16) : QColor(0xfc, 0xe9, 0x4f));
    // Inset by 1.5 so the 1.5-wide outline stays inside the 32-pixel square.
    painter.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    if (synchronized) {
        DrawSyncArrows(painter, QPointF(16, 16), 8, Qt::white);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kDeviceGrey);
        painter.drawRoundedRect(QRectF(14, 6, 4, 14), 2, 2);
        painter.drawEllipse(QPointF(16, 25), 2.2, 2.2);
    }
    return picture;
}

} // namespace

QPixmap LoadSheetArt(SheetArtId id)
{
    switch (id) {
    case IDB_WATERMARK:
        return Watermark();
    case IDB_HEADER:
        return Header();
    case IDI_NOT_SYNCED:
        return StatusIcon(false);
    case IDI_SYNCED:
        return StatusIcon(true);
    }
    return {};
}
