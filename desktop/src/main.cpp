#include "VessikApp.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vessik"));
    QApplication::setQuitOnLastWindowClosed(true);
    // The program's pictures are named theme icons: the desktop's theme first, else Tango
    // (installed with the program), so that a bare X session shows them too.
    QIcon::setFallbackThemeName(QStringLiteral("Tango"));

    CVessikApp app;
    if (!app.InitInstance(QApplication::arguments())) {
        return 0;
    }
    return QApplication::exec();
}
