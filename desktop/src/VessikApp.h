#pragma once

#include "DesktopRecentFileList.h"
#include "platform/OutsideLibrary.h"
#include "platform/SingleInstance.h"
#include "walletui/AppFonts.h"
#include "walletui/ProgramServices.h"

#include <QStringList>
#include <memory>
#include <optional>

class CMainFrame;

// The desktop program's application object: it owns what every window shares (settings,
// current wallet, fonts, item clipboard, idle timer, icon library), makes sure one copy runs
// per desktop, opens the wallet the command line names (or the last one) and closes it all
// down in order.
class CVessikApp : public IdleShutdownTarget
{
public:
    static constexpr char kInstanceBaseName[] = "{B0423998-DFCA-4624-BBA7-5892E42DE652}";
    static constexpr char kActivationMessage[] = "VK2006DESKTOP";
    static constexpr char kIconLibrary[] = "libTolvane.so";

    CVessikApp();
    ~CVessikApp() override;
    CVessikApp(const CVessikApp&) = delete;
    CVessikApp& operator=(const CVessikApp&) = delete;

    // Start-up; false ends the program (exit code 0: another copy was asked to come forward,
    // the icon library is missing, or the user gave up opening a wallet).
    bool InitInstance(const QStringList& arguments);
    // Opens another wallet unless the path names the current wallet's file.
    void OpenDocumentFile(const QString& path);
    // The Open command: a file dialog, then OpenDocumentFile.
    void OnFileOpen();
    void OnAppAbout();

    CMainFrame* MainFrame() const { return m_mainFrame.get(); }
    CAppSettings& Settings() { return m_services.Settings(); }
    DesktopRecentFileList& RecentFiles() { return m_recentFiles; }

    // The wallet the command line names, canonical; none when it names no file.
    static std::optional<QString> WalletPathFromCommandLine(const QStringList& arguments);
    // The instance name of this desktop: the base name, "-" and the display's name.
    static QString BuildInstanceName(const QString& baseName);

    // IdleShutdownTarget
    QWidget* MainWindow() override;
    void DisconnectWallet() override;

private:
    // The frame announces the application's commands and shows the recent files.
    void ConnectMainFrame();

    ProgramServices m_services;
    DesktopRecentFileList m_recentFiles;
    platform::OutsideLibrary m_iconLibrary;
    ScopedAppFonts m_installedFonts;
    ScopedRecentFileList m_installedRecentFiles;
    std::unique_ptr<platform::SingleInstance> m_singleInstance;
    std::unique_ptr<CMainFrame> m_mainFrame;
};
