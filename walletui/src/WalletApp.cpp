/*
 * Starts and stops the wallet application. InitInstance gives up when another running copy takes
 * the activation or the icon library does not load. Otherwise it builds the main frame, wires its
 * open and about requests, and opens a first wallet from the command line or from settings. If
 * that wallet does not open, it closes the frame again. Teardown closes the frame and then
 * uninstalls the wallet.
 */
#include "walletui/WalletApp.h"

#include "brennic/DataLayer.h"
#include "platform/UiPrompts.h"
#include "walletui/DlgAboutBox.h"
#include "walletui/OpenWallet.h"

WalletApp::WalletApp(Edition edition, QString openFilter)
    : m_services(edition, *this), m_openFilter(std::move(openFilter))
{
}

WalletApp::~WalletApp()
{
    CloseMainFrame();
    m_services.Holder().Install(nullptr);
}

bool WalletApp::InitInstance(const QStringList& arguments)
{
    m_singleInstance =
        std::make_unique<platform::SingleInstance>(InstanceName(), ActivationMessage());
    // Start-up stops only when another copy runs and activating it succeeds; otherwise this copy
    // goes on.
    if (m_singleInstance->isAnotherInstanceRunning() && ActivateRunningCopy(*m_singleInstance)) {
        return false;
    }

    m_iconLibrary = platform::OutsideLibrary(QString::fromLatin1(kIconLibrary));
    if (!m_iconLibrary.isLoaded()) {
        return false;
    }
    BeforeMainFrame();

    const std::optional<QString> commandLinePath = CommandLineWallet(arguments);
    m_mainFrame = CreateMainFrame();
    // Wiring needs both the single-instance object made above and the frame just created.
    ConnectMainFrame();
    m_mainFrame->show();

    // A wallet path given on the command line wins over the one saved in settings.
    if (OpenWallet(commandLinePath.value_or(Settings().DbPath), true)) {
        return true;
    }
    m_mainFrame->close();
    return false;
}

void WalletApp::ConnectMainFrame()
{
    WalletFrame* frame = m_mainFrame.get();
    QObject::connect(m_singleInstance.get(), &platform::SingleInstance::activationRequested, frame,
                     &WalletFrame::ActivateFromOtherInstance);
    QObject::connect(frame, &WalletFrame::openWalletRequested, frame, [this] { OnFileOpen(); });
    QObject::connect(frame, &WalletFrame::aboutRequested, frame, [this] { OnAppAbout(); });
    ConnectEditionFrame();
}

void WalletApp::CloseMainFrame()
{
    m_installedShell.reset();
    m_mainFrame.reset();
}

void WalletApp::OpenDocumentFile(const QString& path)
{
    OpenAnotherWallet(path);
}

void WalletApp::OnFileOpen()
{
    platform::FilePrompt prompt;
    prompt.owner = m_mainFrame.get();
    prompt.filter = m_openFilter;
    if (const std::optional<QString> path = platform::UiPrompts::current().openFile(prompt)) {
        OpenDocumentFile(*path);
    }
}

void WalletApp::OnAppAbout()
{
    CDlgAboutBox about(m_mainFrame.get());
    about.exec();
}

QWidget* WalletApp::MainWindow()
{
    return m_mainFrame.get();
}

void WalletApp::DisconnectWallet()
{
    m_services.Holder().Install(nullptr);
}
