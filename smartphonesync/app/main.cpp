#include "DuvessaApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Duvessa"));
    // The window hides to the notification area; only Exit ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    CDuvessaApp app;
    if (app.IsAnotherInstance()) {
        return 0;
    }
    return app.Run();
}
