#include "VessikApp.h"

#include "CopyButton.h"
#include "FileTypeRegistration.h"
#include "MainFrame.h"
#include "brennic/DataLayer.h"
#include "platform/UiPrompts.h"
#include "walletui/DlgAboutBox.h"
#include "walletui/OpenWallet.h"
#include "walletui/RecentCards.h"
#include "walletui/StringTable.h"
#include "walletui/WalletPath.h"

#include <QApplication>
#include <QFont>

namespace {

// The text font is the application's default font in Tahoma; bold and underlined variants
// follow from it.
AppFonts MakeDesktopFonts()
{
    QFont base = QApplication::font();
    base.setFamilies({QStringLiteral("Tahoma"), base.family()});
    return MakeAppFonts(base);
}

} // namespace

CVessikApp::CVessikApp()
    : m_services(Edition::Desktop, *this), m_installedFonts(MakeDesktopFonts()),
      m_installedRecentFiles(m_recentFiles)
{
    Settings().Load();
}

CVessikApp::~CVessikApp()
{
    // A password copied with a copy button must not outlive the program.
    ClearSecretFromClipboard();
    m_mainFrame.reset();
    if (CDataLayer* wallet = m_services.Holder().Get())
        PruneRecentCards(*wallet, Settings().MaxRecentCards);
    m_services.Holder().Install(nullptr);
}

QString CVessikApp::BuildInstanceName(const QString& baseName)
{
    const QString desktop = platform::currentDesktopName();
    return baseName + QLatin1Char('-') + (desktop.isEmpty() ? QStringLiteral("Win9x") : desktop);
}

std::optional<QString> CVessikApp::WalletPathFromCommandLine(const QStringList& arguments)
{
    return ::WalletPathFromCommandLine(arguments);
}

bool CVessikApp::InitInstance(const QStringList& arguments)
{
    m_singleInstance = std::make_unique<platform::SingleInstance>(
        BuildInstanceName(QLatin1String(kInstanceBaseName)), QLatin1String(kActivationMessage));
    if (m_singleInstance->isAnotherInstanceRunning()) {
        m_singleInstance->activateRunningInstance();
        return false;
    }

    m_iconLibrary = platform::OutsideLibrary(QString::fromLatin1(kIconLibrary));
    if (!m_iconLibrary.isLoaded())
        return false;

    RegisterWalletFileType(QApplication::applicationFilePath(), UserDataHome());
    const std::optional<QString> commandLinePath = WalletPathFromCommandLine(arguments);

    m_mainFrame = std::make_unique<CMainFrame>();
    ConnectMainFrame();
    m_mainFrame->show();

    if (OpenWallet(commandLinePath.value_or(Settings().DbPath), true))
        return true;
    m_mainFrame->close();
    return false;
}

void CVessikApp::ConnectMainFrame()
{
    CMainFrame* frame = m_mainFrame.get();
    QObject::connect(m_singleInstance.get(), &platform::SingleInstance::activationRequested, frame,
                     &CMainFrame::ActivateFromOtherInstance);
    QObject::connect(frame, &CMainFrame::openWalletRequested, frame, [this] { OnFileOpen(); });
    QObject::connect(frame, &CMainFrame::openRecentWalletRequested, frame,
                     [this](const QString& path) {
                         if (m_recentFiles.ConfirmPresent(path))
                             OpenDocumentFile(path);
                     });
    QObject::connect(frame, &CMainFrame::aboutRequested, frame, [this] { OnAppAbout(); });
    QObject::connect(&m_recentFiles, &DesktopRecentFileList::changed, frame,
                     [this] { m_mainFrame->ShowRecentFiles(m_recentFiles.Entries()); });
    frame->ShowRecentFiles(m_recentFiles.Entries());
}

void CVessikApp::OpenDocumentFile(const QString& path)
{
    OpenAnotherWallet(path);
}

void CVessikApp::OnFileOpen()
{
    platform::FilePrompt prompt;
    prompt.owner = m_mainFrame.get();
    prompt.filter = QStringLiteral("Wallet Files (*.vk2);;All Files (*)");
    if (const std::optional<QString> path = platform::UiPrompts::current().openFile(prompt))
        OpenDocumentFile(*path);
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
