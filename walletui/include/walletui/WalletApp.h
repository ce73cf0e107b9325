#pragma once

#include "platform/OutsideLibrary.h"
#include "platform/SingleInstance.h"
#include "walletui/EditionHooks.h"
#include "walletui/ProgramServices.h"
#include "walletui/WalletFrame.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// What both programs' application objects do alike: they own what every window shares
// (ProgramServices), let one copy run per instance name, load the icon library, make the main
// window and install it as the edition's shell, open the wallet the command line names (or
// the last one), carry out the Open and About commands, and close it all down in order. An
// edition adds the steps it takes its own way.
class WalletApp : public IdleShutdownTarget
{
public:
    static constexpr char kIconLibrary[] = "libTolvane.so";

    ~WalletApp() override;
    WalletApp(const WalletApp&) = delete;
    WalletApp& operator=(const WalletApp&) = delete;

    // Start-up; false ends the program (another copy came forward, the icon library is
    // missing, or the user gave up opening a wallet).
    [[nodiscard]] bool InitInstance(const QStringList& arguments);
    // Opens another wallet unless the path names the current wallet's file.
    void OpenDocumentFile(const QString& path);
    // The Open command: the open-file dialog, then OpenDocumentFile.
    void OnFileOpen();
    void OnAppAbout();

    ProgramServices& Services() { return m_services; }
    CAppSettings& Settings() { return m_services.Settings(); }
    CItemClipboard& Clipboard() { return m_services.Clipboard(); }
    CIdleTimer& IdleTimer() { return m_services.IdleTimer(); }

    // IdleShutdownTarget
    QWidget* MainWindow() override;
    void DisconnectWallet() override;

protected:
    // The services start with the edition's settings, not yet loaded; the open-file dialog
    // offers the filter.
    WalletApp(Edition edition, QString openFilter);

    // The steps an edition takes its own way.

    // The name of this program's one running copy, and the message that brings it forward.
    virtual QString InstanceName() const = 0;
    virtual QString ActivationMessage() const = 0;
    // A copy already runs: asks it to come forward; true when this copy should end.
    virtual bool ActivateRunningCopy(platform::SingleInstance& running) = 0;
    // Once the icon library is loaded, before the main window is made.
    virtual void BeforeMainFrame() {}
    // The wallet the command line names, canonical; none when it names no file.
    virtual std::optional<QString> CommandLineWallet(const QStringList& arguments) const = 0;
    // Makes the main window and installs it as the shell (InstallShell).
    virtual std::unique_ptr<WalletFrame> CreateMainFrame() = 0;
    // Connects what the edition's main window announces beyond the shared commands.
    virtual void ConnectEditionFrame() {}

    template <typename Shell>
    void InstallShell(Shell& shell)
    {
        m_installedShell.emplace(shell);
    }
    // Closes the main window and takes its shell out; the edition's destructor calls it where
    // its order of shutting down asks.
    void CloseMainFrame();
    WalletFrame* Frame() const { return m_mainFrame.get(); }

private:
    void ConnectMainFrame();

    ProgramServices m_services;
    QString m_openFilter;
    platform::OutsideLibrary m_iconLibrary;
    std::unique_ptr<platform::SingleInstance> m_singleInstance;
    std::unique_ptr<WalletFrame> m_mainFrame;
    // Declared after the frame: taken out before the frame it names is destroyed.
    std::optional<ScopedEditionHooks> m_installedShell;
};
