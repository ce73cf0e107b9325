#pragma once

#include "DeviceProfile.h"
#include "platform/OutsideLibrary.h"
#include "platform/ScreenMetrics.h"
#include "platform/SingleInstance.h"
#include "platform/WindowPlacement.h"
#include "walletui/AppFonts.h"
#include "walletui/Edition.h"
#include "walletui/ProgramServices.h"

#include <QFont>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class CMainFrame;

// The Pocket PC program's application object: on the simulated device of its profile it
// owns what every window shares (settings, current wallet, item clipboard, idle timer, the
// four fonts, the icon library), lets one copy run per program and user, opens the wallet
// the command line names (or the last one) and closes it all down in order.
class CVessikApp : public IdleShutdownTarget
{
public:
    static constexpr char kIconLibrary[] = "libTolvane.so";
    static constexpr char kActivationMessage[] = "VK2006POCKET";
    // How often, and how far apart, a second copy looks for the first copy's window.
    static constexpr int kInstanceSearches = 40;
    static constexpr std::chrono::milliseconds kInstanceSearchInterval{250};

    using SearchWait = std::function<void(std::chrono::milliseconds)>;

    explicit CVessikApp(const DeviceProfile& profile = DeviceProfile());
    ~CVessikApp() override;
    CVessikApp(const CVessikApp&) = delete;
    CVessikApp& operator=(const CVessikApp&) = delete;

    // Start-up; false ends the program (another copy came forward, the icon library is
    // missing, or the user gave up opening a wallet).
    bool InitInstance(const QStringList& arguments);
    // Opens another wallet unless the path names the current wallet's file.
    void OpenDocumentFile(const QString& path);
    // The Open command: the open-file dialog, then OpenDocumentFile.
    void OnFileOpen();
    void OnAppAbout();

    // Rebuilds the four fonts from the TextSize setting, and frees them.
    void CreateFonts();
    void DeleteFonts();
    bool HasFonts() const { return m_fonts.has_value(); }

    CMainFrame* MainFrame() const { return m_mainFrame.get(); }
    CAppSettings& Settings() { return m_services.Settings(); }
    CItemClipboard& Clipboard() { return m_services.Clipboard(); }
    CIdleTimer& IdleTimer() { return m_services.IdleTimer(); }
    const DeviceProfile& Profile() const { return m_profile; }

    // How the search for the first copy's window waits between two tries.
    void SetSearchWait(SearchWait wait) { m_searchWait = std::move(wait); }

    // The instance name: the program's path with every backslash turned into a slash.
    static QString BuildInstanceName(const QString& programPath);
    // The wallet the command line names (options such as --device aside), canonical; none
    // when it names no file.
    static std::optional<QString> WalletPathFromCommandLine(const QStringList& arguments);

    // IdleShutdownTarget
    QWidget* MainWindow() override;
    void DisconnectWallet() override;

private:
    // The frame announces the application's commands and a change of the text size.
    void ConnectMainFrame();
    // A copy already runs: asks it to come forward; false when no window of it turned up.
    bool ActivateRunningCopy();

    DeviceProfile m_profile;
    // The host's user-interface font, put back when the program ends.
    QFont m_hostFont;
    platform::FixedScreenMetrics m_screenMetrics;
    platform::ScopedService<platform::ScreenMetrics> m_installedScreen;
    ScopedEdition m_edition;
    ProgramServices m_services;
    std::optional<AppFonts> m_fonts;
    platform::OutsideLibrary m_iconLibrary;
    ScopedAppFonts m_installedFonts;
    SearchWait m_searchWait;
    std::unique_ptr<platform::SingleInstance> m_singleInstance;
    std::unique_ptr<CMainFrame> m_mainFrame;
    // The main window is the device's screen: every other window lies inside it.
    std::optional<platform::DeviceScreenPlacement> m_screenPlacement;
    std::optional<platform::ScopedService<platform::WindowPlacement>> m_installedPlacement;
};
