/*
 * Supplies the desktop edition's parts of the shared WalletApp start-up and shut-down. The
 * constructor sets the fonts before loading the settings. m_installedRecentFiles is built from
 * m_recentFiles, which is declared first and so already exists. The overridden hooks give the
 * single-instance name and message, register the file type before the main frame exists, build a
 * CMainFrame and connect its recent-wallet requests to the list. The destructor clears a copied
 * secret, closes the main frame, then prunes the recent cards of a wallet still held.
 */
#include "VessikApp.h"

#include "FileTypeRegistration.h"
#include "MainFrame.h"
#include "brennic/DataLayer.h"
#include "walletui/RecentCards.h"
#include "walletui/WalletPath.h"

#include <QApplication>
#include <QFont>

namespace {

// The text font is the application's default font in Tahoma; bold and underlined variants
// follow from it.
AppFonts MakeDesktopFonts()
{
    QFont base = QApplication::font();
    // Tahoma comes first, with the default family kept after it as a fallback.
    base.setFamilies({QStringLiteral("Tahoma"), base.family()});
    return MakeAppFonts(base);
}

} // namespace

CVessikApp::CVessikApp()
    : WalletApp(Edition::Desktop, QStringLiteral("Wallet Files (*.vk2);;All Files (*)")),
      m_installedRecentFiles(m_recentFiles)
{
    Services().EditionAndFonts().SetFonts(MakeDesktopFonts());
    Settings().Load();
}

CVessikApp::~CVessikApp()
{
    // A password copied with a copy button must not outlive the program.
    Services().Secrets().ClearSecret();
    CloseMainFrame();
    if (CDataLayer* wallet = Services().Holder().Get()) {
        PruneRecentCards(*wallet, Settings().MaxRecentCards);
    }
}

CMainFrame* CVessikApp::MainFrame() const
{
    // The cast holds because CreateMainFrame only ever makes a CMainFrame.
    return static_cast<CMainFrame*>(Frame());
}

QString CVessikApp::BuildInstanceName(const QString& baseName)
{
    const QString desktop = platform::currentDesktopName();
    // An empty desktop name is replaced by a fixed suffix, so the name never ends in a bare "-".
    return baseName + QLatin1Char('-') + (desktop.isEmpty() ? QStringLiteral("Win9x") : desktop);
}

std::optional<QString> CVessikApp::WalletPathFromCommandLine(const QStringList& arguments)
{
    return ::WalletPathFromCommandLine(arguments);
}

QString CVessikApp::InstanceName() const
{
    return BuildInstanceName(QLatin1String(kInstanceBaseName));
}

QString CVessikApp::ActivationMessage() const
{
    return QLatin1String(kActivationMessage);
}

bool CVessikApp::ActivateRunningCopy(platform::SingleInstance& running)
{
    // Whether or not the first copy answers, this one ends.
    (void)running.activateRunningInstance();
    // Returning true ends this copy, whatever activateRunningInstance reported.
    return true;
}

void CVessikApp::BeforeMainFrame()
{
    RegisterWalletFileType(QApplication::applicationFilePath(), UserDataHome());
}

std::optional<QString> CVessikApp::CommandLineWallet(const QStringList& arguments) const
{
    return WalletPathFromCommandLine(arguments);
}

std::unique_ptr<WalletFrame> CVessikApp::CreateMainFrame()
{
    auto frame = std::make_unique<CMainFrame>();
    InstallShell(*frame);
    return frame;
}

void CVessikApp::ConnectEditionFrame()
{
    CMainFrame* frame = MainFrame();
    QObject::connect(frame, &CMainFrame::openRecentWalletRequested, frame,
                     [this](const QString& path) {
                         // The path is opened only if ConfirmPresent accepts it.
                         if (m_recentFiles.ConfirmPresent(path)) {
                             OpenDocumentFile(path);
                         }
                     });
    QObject::connect(&m_recentFiles, &DesktopRecentFileList::changed, frame,
                     [this] { MainFrame()->ShowRecentFiles(m_recentFiles.Entries()); });
    // This fills the menu once; after that, the changed signal keeps it current.
    frame->ShowRecentFiles(m_recentFiles.Entries());
}
