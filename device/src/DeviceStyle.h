#pragma once

#include <QImage>
#include <QProxyStyle>
#include <QString>

// The host's style at the device screen's resolution: every size the style gives in pixels
// (check boxes, radio buttons, scroll bars, frames, margins, icons) is scaled from 96 pixels
// per inch to the device's, as its text already is, and so are the glyphs it draws at a fixed
// size: the arrows of scroll bars, combo boxes, spin boxes, buttons and menus. (The device's
// tree scales its branches' arrows itself.)
class DeviceStyle final : public QProxyStyle
{
public:
    DeviceStyle(const QString& hostStyle, int dpi);

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                         SubControl subControl, const QWidget* widget = nullptr) const override;
    // A menu's rows are as high as a device's: the text with a little room above and below,
    // so that the longest menu fits above the soft keys of a landscape or square screen.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;

private:
    int m_dpi;
    // A paint device of the device's pixels per inch, for font metrics at its resolution.
    QImage m_resolution;
};

// Gives the application the device's style for its life and the host's back after it.
class ScopedDeviceStyle
{
public:
    explicit ScopedDeviceStyle(int dpi);
    ~ScopedDeviceStyle();
    ScopedDeviceStyle(const ScopedDeviceStyle&) = delete;
    ScopedDeviceStyle& operator=(const ScopedDeviceStyle&) = delete;

private:
    QString m_hostStyle;
};
