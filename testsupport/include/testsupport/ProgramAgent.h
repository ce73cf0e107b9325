#pragma once

// What every agent preloaded into a real program shares: it plays the user from inside the
// process, answering each dialog as it shows and watching the program's windows, and writes
// what it did and saw to a report of "name=value" lines. It knows the program only by class
// and control names, as a user knows it by what is on the screen.

#include "testsupport/Controls.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

class ProgramAgent : public QObject
{
public:
    explicit ProgramAgent(const QString& reportPath) : QObject(qApp), m_report(reportPath)
    {
        m_report.open(QIODevice::WriteOnly | QIODevice::Truncate);
        qApp->installEventFilter(this);
        connect(&m_poll, &QTimer::timeout, this, [this] { Poll(); });
        m_poll.start(50);
    }

protected:
    // Acts on a dialog once its own event loop runs.
    virtual void Answer(QDialog& dialog) = 0;
    // Looks at the program's windows, every 50 ms until StopPolling.
    virtual void Poll() = 0;

    void StopPolling() { m_poll.stop(); }

    void Report(const QString& name, const QString& value)
    {
        m_report.write((name + QLatin1Char('=') + value + QLatin1Char('\n')).toUtf8());
        m_report.flush();
    }

    template <typename Control>
    static Control* FindControl(const QWidget& parent, int id)
    {
        return testsupport::FindControl<Control>(parent, id);
    }

    // The visible main window once it shows an open wallet.
    static QMainWindow* FrameWithAWallet()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* frame = qobject_cast<QMainWindow*>(window);
            if (frame != nullptr && frame->isVisible() &&
                frame->windowTitle().contains(QLatin1String(".vk2"))) {
                return frame;
            }
        }
        return nullptr;
    }

    // Runs a command as its menu item does, when it is enabled.
    static void Trigger(QMainWindow& frame, int command)
    {
        for (QAction* action : frame.findChildren<QAction*>()) {
            if (action->data().toInt() == command && action->isEnabled()) {
                action->trigger();
                return;
            }
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Show && dialog != nullptr && dialog->isWindow()) {
            QTimer::singleShot(0, dialog, [this, shown = QPointer<QDialog>(dialog)] {
                if (shown) {
                    Report(QStringLiteral("dialog"),
                           QString::fromLatin1(shown->metaObject()->className()));
                    Answer(*shown);
                }
            });
        }
        return false;
    }

private:
    QFile m_report;
    QTimer m_poll;
};
