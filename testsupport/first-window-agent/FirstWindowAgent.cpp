// Preloaded into any of the programs by a test that only asks whether it starts: once the
// program shows its first window, the class names of its visible windows go to the file
// VESSIK_AGENT_REPORT as one "windows=A,B" line, and the process ends at once with status 0.

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

namespace {

void ReportAndEnd(const QWidgetList& shown)
{
    QFile report(qEnvironmentVariable("VESSIK_AGENT_REPORT"));
    if (!report.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::_Exit(3);
    }
    QByteArrayList names;
    for (const QWidget* window : shown) {
        names << window->metaObject()->className();
    }
    report.write("windows=" + names.join(',') + '\n');
    report.close();
    // Ending here leaves the program's own shutdown out of a test of its start.
    std::_Exit(0);
}

void StartAgent()
{
    if (qgetenv("VESSIK_AGENT") != "first-window") {
        return;
    }
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [] {
        QWidgetList shown;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible()) {
                shown << window;
            }
        }
        if (!shown.isEmpty()) {
            ReportAndEnd(shown);
        }
    });
    poll->start(50);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartAgent)
