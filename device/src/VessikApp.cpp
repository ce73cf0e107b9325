#include "VessikApp.h"

#include "DeviceFonts.h"
#include "MainFrame.h"
#include "brennic/DataLayer.h"
#include "platform/UiPrompts.h"
#include "walletui/DlgAboutBox.h"
#include "walletui/OpenWallet.h"
#include "walletui/WalletPath.h"

#include <QApplication>
#include <QThread>

namespace {

// The filter of the document template: "Vessik Files (*.vk2)".
const QString kOpenFilter = QStringLiteral("Vessik Files (*.vk2);;All Files (*)");

} // namespace

CVessikApp::CVessikApp(const DeviceProfile& profile)
    : m_profile(profile), m_screenMetrics(profile.dpi, profile.dpi, profile.smallIconWidth),
      m_installedScreen(m_screenMetrics), m_edition(Edition::Device),
      m_services(Edition::Device, *this), m_installedFonts(CurrentAppFonts()),
      m_searchWait([](std::chrono::milliseconds interval) {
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
    m_installedPlacement.reset();
    m_screenPlacement.reset();
    m_mainFrame.reset();
    m_services.Holder().Install(nullptr);
    DeleteFonts();
    m_iconLibrary = platform::OutsideLibrary();
    QApplication::setFont(m_hostFont);
}

void CVessikApp::CreateFonts()
{
    DeleteFonts();
    m_fonts = MakeDeviceFonts(Settings().TextSize);
    SetAppFonts(*m_fonts);
}

void CVessikApp::DeleteFonts()
{
    m_fonts.reset();
}

QString CVessikApp::BuildInstanceName(const QString& programPath)
{
    QString name = programPath;
    return name.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

std::optional<QString> CVessikApp::WalletPathFromCommandLine(const QStringList& arguments)
{
    return ::WalletPathFromCommandLine(arguments, {QStringLiteral("device")});
}

bool CVessikApp::ActivateRunningCopy()
{
    for (int search = 0; search < kInstanceSearches; ++search) {
        if (m_singleInstance->activateRunningInstance()) {
            return true;
        }
        m_searchWait(kInstanceSearchInterval);
    }
    return false;
}

bool CVessikApp::InitInstance(const QStringList& arguments)
{
    m_singleInstance = std::make_unique<platform::SingleInstance>(
        BuildInstanceName(QApplication::applicationFilePath()), QLatin1String(kActivationMessage));
    if (m_singleInstance->isAnotherInstanceRunning() && ActivateRunningCopy()) {
        return false;
    }

    m_iconLibrary = platform::OutsideLibrary(QString::fromLatin1(kIconLibrary));
    if (!m_iconLibrary.isLoaded()) {
        return false;
    }

    const std::optional<QString> commandLinePath = WalletPathFromCommandLine(arguments);
    m_mainFrame = std::make_unique<CMainFrame>();
    m_mainFrame->setFixedSize(m_profile.screen);
    m_screenPlacement.emplace(*m_mainFrame);
    m_installedPlacement.emplace(*m_screenPlacement);
    ConnectMainFrame();
    m_mainFrame->show();

    if (OpenWallet(commandLinePath.value_or(Settings().DbPath), true)) {
        return true;
    }
    m_mainFrame->close();
    return false;
}

void CVessikApp::ConnectMainFrame()
{
    CMainFrame* frame = m_mainFrame.get();
    QObject::connect(m_singleInstance.get(), &platform::SingleInstance::activationRequested, frame,
                     &CMainFrame::ActivateFromOtherInstance);
    QObject::connect(frame, &CMainFrame::openWalletRequested, frame, [this] { OnFileOpen(); });
    QObject::connect(frame, &CMainFrame::aboutRequested, frame, [this] { OnAppAbout(); });
}

void CVessikApp::OpenDocumentFile(const QString& path)
{
    OpenAnotherWallet(path);
}

void CVessikApp::OnFileOpen()
{
    platform::FilePrompt prompt;
    prompt.owner = m_mainFrame.get();
    prompt.filter = kOpenFilter;
    if (const std::optional<QString> path = platform::UiPrompts::current().openFile(prompt)) {
        OpenDocumentFile(*path);
    }
}

void CVessikApp::OnAppAbout()
{
    CDlgAboutBox about(m_mainFrame.get());
    about.exec();
}

QWidget* CVessikApp::MainWindow()
{
    return m_mainFrame.get();
}

void CVessikApp::DisconnectWallet()
{
    m_services.Holder().Install(nullptr);
}
