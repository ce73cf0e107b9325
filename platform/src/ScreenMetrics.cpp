/*
 * Reports the primary screen's logical DPI, rounded to whole dots per inch, and the style's small
 * icon size, falling back to 96 DPI and 16 pixels when there is no screen or no widget
 * application.
 */
#include "platform/ScreenMetrics.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <cmath>

namespace platform {
namespace {

constexpr int StandardDpi = 96;
constexpr int StandardSmallIconWidth = 16;

int roundedDpi(qreal (QScreen::*dotsPerInch)() const)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? static_cast<int>(std::lround((screen->*dotsPerInch)()))
                             : StandardDpi;
}

} // namespace

ScreenMetrics& ScreenMetrics::defaultInstance()
{
    static HostScreenMetrics host;
    return host;
}

int HostScreenMetrics::logicalDpiX() const
{
    return roundedDpi(&QScreen::logicalDotsPerInchX);
}

int HostScreenMetrics::logicalDpiY() const
{
    return roundedDpi(&QScreen::logicalDotsPerInchY);
}

int HostScreenMetrics::smallIconWidth() const
{
    // Without a QApplication there is no widget style to ask.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return StandardSmallIconWidth;
    }
    return QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize);
}

} // namespace platform
