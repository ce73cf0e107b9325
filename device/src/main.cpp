/*
 * Creates the Qt application and parses the device options into a profile. A bad option prints its
 * error and ends with status 2. The event loop runs only when the application object's
 * InitInstance succeeds; otherwise the program ends with status 0.
 */
#include "DeviceProfile.h"
#include "VessikApp.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vessik"));
    QApplication::setQuitOnLastWindowClosed(true);
    // The program's pictures are named theme icons: the desktop's theme first, else Tango.
    QIcon::setFallbackThemeName(QStringLiteral("Tango"));

    const DeviceCommandLine device = ParseDeviceCommandLine(QApplication::arguments());
    if (!device.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(device.error));
        return 2;
    }
    CVessikApp app(device.profile);
    if (!app.InitInstance(QApplication::arguments())) {
        return 0;
    }
    return QApplication::exec();
}
