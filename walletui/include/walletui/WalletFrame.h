#pragma once

#include <QMainWindow>
#include <QTimer>

// What both programs' main windows offer their application object: they announce the
// application's commands, come forward when a second copy was started, and drive the idle
// timer.
class WalletFrame : public QMainWindow
{
    Q_OBJECT

public:
    // The window timer that checks the idle timer every second while AutoShutdown is on.
    static constexpr int kIdleTimerId = 2023;

    // Starts the idle timer's window timer when AutoShutdown is on.
    explicit WalletFrame(QWidget* parent = nullptr);

    // Brings the window to the front (a second copy was started).
    virtual void ActivateFromOtherInstance() = 0;

    QTimer& IdleTimer() { return m_idleTimer; }
    // After the settings changed: the countdown starts again and the window timer runs when
    // AutoShutdown is on; otherwise it stops.
    void StartIdleTimerBySettings();

signals:
    // The application's commands, which the application object carries out.
    void openWalletRequested();
    void aboutRequested();

private:
    QTimer m_idleTimer;
};
