/*
 * Sets up the application object for a simulated device. The constructor replaces the host's
 * application font with the device's system font at the profile's dpi, loads the settings, builds
 * the device fonts and rebuilds them each time the settings change. The destructor undoes these
 * steps in reverse. The class gives the WalletApp base its instance name, activation message and
 * command-line wallet, and retries activating a running copy with a replaceable wait.
 * CreateMainFrame gives the main window the profile's screen size and installs a window placement
 * built on that window.
 */
#include "VessikApp.h"

#include "DeviceFonts.h"
#include "MainFrame.h"
#include "walletui/WalletPath.h"

#include <QApplication>
#include <QThread>

CVessikApp::CVessikApp(const DeviceProfile& profile)
    : DeviceScreenInstall(profile),
      // The filter of the document template: "Vessik Files (*.vk2)".
      WalletApp(Edition::Device, QStringLiteral("Vessik Files (*.vk2);;All Files (*)")),
      m_profile(profile), m_searchWait([](std::chrono::milliseconds interval) {
          // The default wait blocks the calling thread; SetSearchWait can replace it.
          QThread::msleep(static_cast<unsigned long>(interval.count()));
      })
{
    // The device's own user-interface font at its screen's resolution, not the host's.
    m_hostFont = QApplication::font();
    QApplication::setFont(ToQFont(SystemFontDescription(profile.dpi)));
    Settings().Load();
    // The command bars read the system version from the settings.
    Settings().IsCE5 = profile.IsCE5();
    CreateFonts();
    // Connected before any window exists, so the fonts are new when the windows follow.
    QObject::connect(&Settings(), &CAppSettings::changed, &Settings(), [this] { CreateFonts(); });
}

CVessikApp::~CVessikApp()
{
    // Resets in the reverse order of CreateMainFrame: the installed service first, then the
    // placement built on the frame, then the frame itself.
    m_installedPlacement.reset();
    m_screenPlacement.reset();
    CloseMainFrame();
    DisconnectWallet();
    DeleteFonts();
    QApplication::setFont(m_hostFont);
}

void CVessikApp::CreateFonts()
{
    Services().EditionAndFonts().SetFonts(MakeDeviceFonts(Settings().TextSize));
}

void CVessikApp::DeleteFonts()
{
    Services().EditionAndFonts().ClearFonts();
}

bool CVessikApp::HasFonts()
{
    return Services().EditionAndFonts().HasFonts();
}

CMainFrame* CVessikApp::MainFrame() const
{
    return static_cast<CMainFrame*>(Frame());
}

QString CVessikApp::BuildInstanceName(const QString& programPath)
{
    QString name = programPath;
    // Example: a path with backslashes such as C:\Apps\v.exe becomes C:/Apps/v.exe.
    return name.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

std::optional<QString> CVessikApp::WalletPathFromCommandLine(const QStringList& arguments)
{
    return ::WalletPathFromCommandLine(arguments, {QStringLiteral("device")});
}

QString CVessikApp::InstanceName() const
{
    return BuildInstanceName(QApplication::applicationFilePath());
}

QString CVessikApp::ActivationMessage() const
{
    return QLatin1String(kActivationMessage);
}

bool CVessikApp::ActivateRunningCopy(platform::SingleInstance& running)
{
    for (int search = 0; search < kInstanceSearches; ++search) {
        if (running.activateRunningInstance()) {
            return true;
        }
        // It waits after each failed try, including the last one: 40 tries 250 ms apart means
        // about 10 s before it gives up.
        m_searchWait(kInstanceSearchInterval);
    }
    return false;
}

std::optional<QString> CVessikApp::CommandLineWallet(const QStringList& arguments) const
{
    return WalletPathFromCommandLine(arguments);
}

std::unique_ptr<WalletFrame> CVessikApp::CreateMainFrame()
{
    auto frame = std::make_unique<CMainFrame>();
    frame->setFixedSize(m_profile.screen);
    // The placement is built on the frame and is then installed as the service, so later windows
    // are placed inside the frame.
    m_screenPlacement.emplace(*frame);
    m_installedPlacement.emplace(*m_screenPlacement);
    InstallShell(*frame);
    return frame;
}
