#pragma once

#include "walletui/ProgramServices.h"

class QWidget;

// The services an application object owns, made fresh for one test and installed for as long
// as this lives: the edition's settings (never loaded, so they never write the registry), an
// empty wallet holder, the item clipboard and the idle timer. An idle shutdown disconnects
// the holder's wallet and closes the main window the test names.
class TestProgramServices : private IdleShutdownTarget, public ProgramServices
{
public:
    explicit TestProgramServices(Edition edition = CurrentEdition());

    void SetMainWindow(QWidget* window) { m_mainWindow = window; }

private:
    QWidget* MainWindow() override { return m_mainWindow; }
    void DisconnectWallet() override;

    QWidget* m_mainWindow = nullptr;
};
