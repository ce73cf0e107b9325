#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>

// What a widget really drew: its pixels as it paints them now, counted by colour.

// How many pixels of the area of the image the test counts.
inline int CountPixels(const QImage& image, const QRect& area,
                       const std::function<bool(const QColor&)>& counts)
{
    const QRect inside = area.intersected(image.rect());
    int counted = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (counts(image.pixelColor(x, y))) {
                ++counted;
            }
        }
    }
    return counted;
}

// How many pixels of the widget, drawn now, have a colour other than its background.
inline int PaintedPixels(QWidget& widget)
{
    const QImage image = widget.grab().toImage();
    const QColor background = widget.palette().color(widget.backgroundRole());
    return CountPixels(image, image.rect(),
                       [&background](const QColor& pixel) { return pixel != background; });
}

// How many pixels of the widget, drawn now, have exactly the colour.
inline int PixelsOfColor(QWidget& widget, const QColor& color)
{
    const QImage image = widget.grab().toImage();
    return CountPixels(image, image.rect(),
                       [&color](const QColor& pixel) { return pixel.rgb() == color.rgb(); });
}
