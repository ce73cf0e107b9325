// vessik-reg: reads and edits the registry files of the desktop and the simulated device.

#include "RegistryCommand.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunRegistryCommand(QCoreApplication::arguments().mid(1), out, err);
}
