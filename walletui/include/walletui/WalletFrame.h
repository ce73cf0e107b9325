#pragma once

#include <QMainWindow>

// What both programs' main windows offer their application object: they announce the
// application's commands, and come forward when a second copy was started.
class WalletFrame : public QMainWindow
{
    Q_OBJECT

public:
    using QMainWindow::QMainWindow;

    // Brings the window to the front (a second copy was started).
    virtual void ActivateFromOtherInstance() = 0;

signals:
    // The application's commands, which the application object carries out.
    void openWalletRequested();
    void aboutRequested();
};
