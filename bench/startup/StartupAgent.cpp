// Loaded into a program with LD_PRELOAD: measures the time from the application object's
// construction to the first paint of the dialog whose class VESSIK_STARTUP_DIALOG names,
// writes it in nanoseconds to the file VESSIK_STARTUP_REPORT and ends the process at once.

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <chrono>
#include <cstdlib>

namespace {

class StartupAgent : public QObject
{
public:
    StartupAgent(QByteArray dialogClass, QString reportPath)
        : QObject(qApp), m_dialogClass(std::move(dialogClass)), m_reportPath(std::move(reportPath))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            const auto* widget = qobject_cast<QWidget*>(watched);
            const QWidget* window = widget != nullptr ? widget->window() : nullptr;
            if (window != nullptr && m_dialogClass == window->metaObject()->className()) {
                m_painted = true;
                // The whole window paints in this event's processing: the time is taken once
                // it is over.
                QTimer::singleShot(0, this, [this] { Finish(); });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Finish()
    {
        const auto elapsed = std::chrono::steady_clock::now() - m_start;
        QFile report(m_reportPath);
        if (report.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            report.write(
                QByteArray::number(static_cast<qint64>(std::chrono::nanoseconds(elapsed).count())));
            report.close();
        }
        // What follows the paint is not measured: the process ends without tearing down.
        std::_Exit(0);
    }

    const std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    const QByteArray m_dialogClass;
    const QString m_reportPath;
    bool m_painted = false;
};

void StartAgent()
{
    const QByteArray dialogClass = qgetenv("VESSIK_STARTUP_DIALOG");
    if (!dialogClass.isEmpty()) {
        new StartupAgent(dialogClass, qEnvironmentVariable("VESSIK_STARTUP_REPORT"));
    }
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartAgent)
