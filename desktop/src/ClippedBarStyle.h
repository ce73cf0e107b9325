#pragma once

#include <QProxyStyle>

// The application's style for the main window's menu bar and toolbar, drawing each bar's
// background with the painter clipped to the bar. Qt's raster engine then draws the style's
// lines across the bar straight into the window, instead of handing every line to worker
// threads and waiting for them; the pixels are the same.
class ClippedBarStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // The program's one instance, which goes with the application object.
    static ClippedBarStyle& Instance();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

private:
    ClippedBarStyle();
};
