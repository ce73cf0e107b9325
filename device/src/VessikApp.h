#pragma once

#include "DeviceProfile.h"
#include "DeviceStyle.h"
#include "platform/ScreenMetrics.h"
#include "platform/WindowPlacement.h"
#include "walletui/WalletApp.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class CMainFrame;

// The screen of the device profile, installed before anything reads the screen's metrics.
class DeviceScreenInstall
{
protected:
    explicit DeviceScreenInstall(const DeviceProfile& profile)
        : m_screenMetrics(profile.dpi, profile.dpi, profile.smallIconWidth)
    {
    }

private:
    platform::FixedScreenMetrics m_screenMetrics;
    platform::ScopedService<platform::ScreenMetrics> m_installedScreen{m_screenMetrics};
};

// The Pocket PC program's application object: on the simulated device of its profile it
// gives the shared interface the device's four fonts (made again when the text size
// changes), lets one copy run per program and user, and keeps every window inside the main
// window, which is the device's screen.
class CVessikApp : private DeviceScreenInstall, public WalletApp
{
public:
    static constexpr char kActivationMessage[] = "VK2006POCKET";
    // How often, and how far apart, a second copy looks for the first copy's window.
    static constexpr int kInstanceSearches = 40;
    static constexpr std::chrono::milliseconds kInstanceSearchInterval{250};

    using SearchWait = std::function<void(std::chrono::milliseconds)>;

    explicit CVessikApp(const DeviceProfile& profile = DeviceProfile());
    ~CVessikApp() override;

    // Rebuilds the four fonts from the TextSize setting, and frees them.
    void CreateFonts();
    void DeleteFonts();
    bool HasFonts();

    CMainFrame* MainFrame() const;
    const DeviceProfile& Profile() const { return m_profile; }

    // How the search for the first copy's window waits between two tries.
    void SetSearchWait(SearchWait wait) { m_searchWait = std::move(wait); }

    // The instance name: the program's path with every backslash turned into a slash.
    static QString BuildInstanceName(const QString& programPath);
    // The wallet the command line names (options such as --device aside), canonical; none
    // when it names no file.
    static std::optional<QString> WalletPathFromCommandLine(const QStringList& arguments);

private:
    QString InstanceName() const override;
    QString ActivationMessage() const override;
    // Looks for the first copy's window a while; true when it came forward.
    bool ActivateRunningCopy(platform::SingleInstance& running) override;
    std::optional<QString> CommandLineWallet(const QStringList& arguments) const override;
    std::unique_ptr<WalletFrame> CreateMainFrame() override;

    DeviceProfile m_profile;
    // Controls drawn by the style grow with the screen's resolution, as the fonts do.
    ScopedDeviceStyle m_style{m_profile.dpi};
    // The host's user-interface font, put back when the program ends.
    QFont m_hostFont;
    SearchWait m_searchWait;
    // The main window is the device's screen: every other window lies inside it.
    std::optional<platform::DeviceScreenPlacement> m_screenPlacement;
    std::optional<platform::ScopedService<platform::WindowPlacement>> m_installedPlacement;
};
