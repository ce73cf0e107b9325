#include "VessikApp.h"
#include "walletui/Edition.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vessik"));
    QApplication::setQuitOnLastWindowClosed(true);
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("Tango"));
    SetEdition(Edition::Desktop);

    CVessikApp app;
    if (!app.InitInstance(QApplication::arguments()))
        return 0;
    return QApplication::exec();
}
