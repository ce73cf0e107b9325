#pragma once

#include "walletui/AppSettings.h"
#include "walletui/Edition.h"
#include "walletui/IdleTimer.h"
#include "walletui/ItemClipboard.h"
#include "walletui/WalletHolder.h"

class QWidget;

// The services an application object owns, made fresh for one test and installed for as long
// as this lives: the edition's settings (never loaded, so they never write the registry), an
// empty wallet holder, the item clipboard and the idle timer. An idle shutdown disconnects
// the holder's wallet and closes the main window the test names.
class TestProgramServices : private IdleShutdownTarget
{
public:
    explicit TestProgramServices(Edition edition = CurrentEdition());
    TestProgramServices(const TestProgramServices&) = delete;
    TestProgramServices& operator=(const TestProgramServices&) = delete;

    void SetMainWindow(QWidget* window) { m_mainWindow = window; }

    CAppSettings settings;
    WalletHolder holder;
    CItemClipboard clipboard;
    CIdleTimer idleTimer{settings, *this};

private:
    QWidget* MainWindow() override { return m_mainWindow; }
    void DisconnectWallet() override;

    QWidget* m_mainWindow = nullptr;
    ScopedAppSettings m_installedSettings{settings};
    ScopedWalletHolder m_installedHolder{holder};
    ScopedItemClipboard m_installedClipboard{clipboard};
    ScopedIdleTimer m_installedIdleTimer{idleTimer};
};
