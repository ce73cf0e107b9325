#pragma once

// Checks of where a window lies on a device's screen, for the tests that run on a real X
// display (testsupport/run-on-x-display.sh).

#include <QGuiApplication>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <cstdlib>

// How a window of the device must lie on its screen.
enum class ScreenFit
{
    Cover,   // exactly the screen
    Centred, // inside it, centred
    Inside,  // anywhere inside it
};

inline QString DescribeRect(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Whether the shown window, with any frame the host gave it, lies on the screen as it must.
inline bool FitsOnScreen(const QWidget& window, const QRect& screen, ScreenFit fit)
{
    const QRect placed = window.frameGeometry();
    if (!window.isVisible() || !screen.contains(placed)) {
        return false;
    }
    switch (fit) {
    case ScreenFit::Cover:
        return placed == screen;
    case ScreenFit::Centred:
        return std::abs(placed.center().x() - screen.center().x()) <= 1 &&
               std::abs(placed.center().y() - screen.center().y()) <= 1;
    case ScreenFit::Inside:
        break;
    }
    return true;
}

// With VESSIK_SCREENSHOTS=FOLDER, saves what the X display shows of the screen as
// FOLDER/<name>.png; true when nothing was asked or the picture was saved.
inline bool SaveScreenPicture(const QRect& screen, const QString& name)
{
    const QString folder = qEnvironmentVariable("VESSIK_SCREENSHOTS");
    if (folder.isEmpty()) {
        return true;
    }
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(
        0, screen.x(), screen.y(), screen.width(), screen.height());
    return picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
