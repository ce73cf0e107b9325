// The desktop program with the wizard library from its program folder, as a user runs
// File > Wallet Synchronization Wizard.

#include "MainFrame.h"
#include "PalvaneTestSupport.h"
#include "VessikApp.h"
#include "WizardBinding.h"
#include "platform/ProgramFolder.h"
#include "platform/ScriptedUiPrompts.h"
#include "testsupport/ModalDialogScript.h"
#include "testsupport/WaitUntil.h"
#include "walletui/AppSettings.h"
#include "walletui/ControlIds.h"
#include "walletui/DlgPassword1.h"
#include "walletui/Edition.h"
#include "walletui/WalletHolder.h"
#include "walletui/testing/AgentReport.h"
#include "walletui/testing/DialogSteps.h"
#include "walletui/testing/PrivateProgramEnvironment.h"
#include "walletui/testing/TestWalletFile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QWizard>

namespace {

// The value the wizard's File-menu action carries as its data. ClickSynchronizationWizard finds
// the action by this value, not by its text.
constexpr int kSynchronizeWalletCommand = 32801;
// The wizard's folder page's list of subfolders.
constexpr int kFolderPageSubfolders = 1004;

// Returns the path of the wallet the program has open, or an empty string while CurrentWallet()
// gives none. The first test polls it until the moved wallet has been reopened.
QString OpenWalletPath()
{
    const CDataLayer* wallet = CurrentWallet();
    return wallet != nullptr ? QString::fromUtf16(wallet->GetDbPath()) : QString();
}

// Loads every category of the wallet and returns their names in list order. A failed Load (any
// result but 1) is recorded with EXPECT, so the caller still gets whatever the list holds.
QStringList CategoryNames(CDataLayer& wallet)
{
    CCategoryList categories;
    EXPECT_EQ(wallet.Load(&categories, 0), 1);
    QStringList names;
    for (int i = 0; i < categories.GetCount(); ++i) {
        names << QString::fromUtf16(categories.GetCategory(i)->GetName());
    }
    return names;
}

// Fixture for the desktop program with the wizard library found through the installed program
// folder. Members are built in declaration order: seeded registry, edition, program folder,
// scripted prompts, then the dialog script and temporary folders. They are torn down in reverse,
// so the services stay installed for the whole test body.
class DesktopWizardTest : public ::testing::Test
{
protected:
    // Makes the synchronized folder before each test, so the wizard's folder page finds it. m_sync
    // can be used here because m_folder is declared before it.
    DesktopWizardTest() { QDir().mkpath(m_sync); }

    // Opens the File menu on the menu bar and clicks the wizard's command, as a user does.
    static void ClickSynchronizationWizard(CMainFrame& frame)
    {
        QMenuBar* bar = frame.menuBar();
        // The File menu is taken to be the menu bar's first action.
        QAction* fileAction = bar->actions().constFirst();
        // Clicks the centre of the menu's title, so the menu opens as it would for a real mouse
        // press.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(fileAction).center());
        QMenu* fileMenu = fileAction->menu();
        // The menu opens through the event loop. This waits, with a limit of 10000, for it to show
        // before its actions are searched.
        ASSERT_TRUE(testsupport::WaitUntil([fileMenu] { return fileMenu->isVisible(); }, 10000));
        QAction* wizard = nullptr;
        // Every action is scanned, so if several carry the command the last one is clicked.
        for (QAction* action : fileMenu->actions()) {
            if (action->data().toInt() == kSynchronizeWalletCommand) {
                wizard = action;
            }
        }
        // An ASSERT here leaves only this helper. The test that called it carries on without the
        // wizard having been opened.
        ASSERT_NE(wizard, nullptr);
        QTest::mouseClick(fileMenu, Qt::LeftButton, {}, fileMenu->actionGeometry(wizard).center());
    }

    SeededRegistry m_registry;
    // The desktop edition is in force for the test's lifetime.
    ScopedEdition m_edition{Edition::Desktop};
    platform::ProgramFolder m_programFolder{QStringLiteral(VESSIK_PROGRAM_FOLDER)};
    // Installs the program folder as the service the program looks the wizard library up through,
    // until the fixture is destroyed.
    platform::ScopedService<platform::ProgramFolder> m_installedFolder{m_programFolder};
    platform::ScriptedUiPrompts m_prompts;
    platform::ScopedService<platform::UiPrompts> m_installedPrompts{m_prompts};
    // Runs the real program on the wallet with the agent that plays the user, who moves the
    // wallet into a new subfolder of that name or, without a name, cancels the wizard.
    static AgentReport RunProgramWithAgent(const QString& walletPath, const QString& subfolder)
    {
        // The registry and documents folder the test seeded are the program's too.
        PrivateProgramEnvironment programs;
        // Hands the child process the test's registry files and config home, so it sees the seeded
        // partnership and the same documents folder.
        for (const char* name : {"VESSIK_REGISTRY", "VESSIK_DEVICE_REGISTRY", "XDG_CONFIG_HOME"}) {
            programs.Insert(QString::fromLatin1(name), qEnvironmentVariable(name));
        }
        // The agent writes its report inside the private environment, and it is read back from
        // there after the program exits.
        const QString reportPath = programs.FilePath(QStringLiteral("agent.report"));
        programs.PreloadAgent(QStringLiteral(VESSIK_SYNC_AGENT));
        programs.Insert(QStringLiteral("VESSIK_SYNC_AGENT_REPORT"), reportPath);
        // The agent answers each login with this password, the one the test wallets are opened
        // with.
        programs.Insert(QStringLiteral("VESSIK_AGENT_PASSWORD"), QStringLiteral("secret"));
        programs.Insert(QStringLiteral("VESSIK_AGENT_SUBFOLDER"), subfolder);
        QProcess program;
        // Starts the installed program with the wallet path as its only argument, as a user
        // opening that file would.
        programs.Start(program, QStringLiteral(VESSIK_PROGRAM_FOLDER "/vessik"), {walletPath});
        // A failed exit is recorded, but the report is still read, so mismatched dialogs are
        // reported too.
        EXPECT_TRUE(PrivateProgramEnvironment::AwaitSuccessfulExit(program));
        return AgentReport::Read(reportPath);
    }

    // Runs queued handlers on modal dialogs in the order they open. Shown() lists the class names
    // of the dialogs that opened.
    ModalDialogScript m_dialogs;
    QTemporaryDir m_folder;
    QString m_sync = m_folder.filePath(QStringLiteral("Pocket_PC My Documents"));
};

TEST_F(DesktopWizardTest, TheMovedWalletIsTheOneOpenAfterTheWizard)
{
    // One partnership with file synchronization on, over m_sync.
    SeededRegistry::AddSynchronized(QStringLiteral("2a0b11c4"), QStringLiteral("Pocket"), m_sync);
    TestWalletFile wallet;
    wallet.AddCategory(QStringLiteral("Kept"));
    // Closes the test's own connection to the file before the program opens it and the wizard
    // moves it.
    wallet.layer.Disconnect();
    // The expected destination is the Work subfolder of the synchronized folder.
    const QString moved = m_sync + "/Work/wallet.vk2";

    CVessikApp app;
    // The handler for the first login is queued before InitInstance, which opens the wallet and
    // asks for its password.
    m_dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("secret")));
    ASSERT_TRUE(app.InitInstance({QStringLiteral("vessik"), wallet.Path()}));
    // Lets pending events run, so the opened wallet is current before it is checked.
    QApplication::processEvents();
    ASSERT_EQ(OpenWalletPath(), wallet.Path());

    // Work must exist before the folder page lists subfolders, or findText below would not find
    // it.
    QDir().mkpath(m_sync + "/Work");
    m_dialogs.Then<QWizard>([](QWizard& wizard) {
        // From the welcome page, three Next clicks pass the action and device pages and reach the
        // folder page.
        for (int page = 0; page < 3; ++page) {
            QTest::mouseClick(wizard.button(QWizard::NextButton), Qt::LeftButton);
        }
        auto* subfolders =
            wizard.currentPage()->findChild<QComboBox*>(ControlName(kFolderPageSubfolders));
        ASSERT_NE(subfolders, nullptr);
        subfolders->setCurrentIndex(subfolders->findText(QStringLiteral("Work")));
        // Next on the folder page performs the move. Finish then closes the wizard.
        QTest::mouseClick(wizard.button(QWizard::NextButton), Qt::LeftButton);
        QTest::mouseClick(wizard.button(QWizard::FinishButton), Qt::LeftButton);
    });
    // The moved wallet is opened anew, so a second login is expected.
    m_dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("secret")));
    ClickSynchronizationWizard(*app.MainFrame());
    // Waits until some wallet is open again after the wizard closed.
    ASSERT_TRUE(testsupport::WaitUntil([] { return OpenWalletPath() != u""; }, 10000));

    EXPECT_EQ(m_dialogs.Shown(), (QStringList{"CDlgPassword1", "QWizard", "CDlgPassword1"}))
        << "the wizard, then the login of the moved wallet";
    EXPECT_EQ(OpenWalletPath(), moved);
    ASSERT_NE(CurrentWallet(), nullptr);
    EXPECT_EQ(CurrentWallet()->IsConnected(), 1);
    EXPECT_EQ(CategoryNames(*CurrentWallet()), QStringList{"Kept"});
    EXPECT_FALSE(QFile::exists(wallet.Path()));
    // No message was needed anywhere on the way.
    EXPECT_TRUE(m_prompts.records().empty());
}

// The real program, started as its own process with the wizard library in its program
// folder; an agent preloaded into it plays the user.
TEST_F(DesktopWizardTest, TheRealProgramOpensTheWalletItMovedIntoANewSubfolder)
{
    SeededRegistry::AddSynchronized(QStringLiteral("2a0b11c4"), QStringLiteral("Pocket"), m_sync);
    TestWalletFile wallet;
    wallet.AddCategory(QStringLiteral("Kept"));
    wallet.layer.Disconnect();
    // The agent keeps the wallet's own file name inside the new subfolder.
    const QString moved = m_sync + "/Moved Here/" + QFileInfo(wallet.Path()).fileName();

    const AgentReport report = RunProgramWithAgent(wallet.Path(), QStringLiteral("Moved Here"));
    // CDlgFolder appears because the agent makes the subfolder through the wizard's New... dialog.
    EXPECT_EQ(report.dialogs,
              (QStringList{"CDlgPassword1", "QWizard", "CDlgFolder", "CDlgPassword1"}))
        << "login, the wizard with its new subfolder, then the login of the moved wallet";
    EXPECT_EQ(report.values.value(QStringLiteral("subfolder")), QStringLiteral("Moved Here"));
    EXPECT_TRUE(report.values.contains(QStringLiteral("moved title"))) << "back at the wallet";
    EXPECT_FALSE(QFile::exists(wallet.Path()));
    ASSERT_TRUE(QFile::exists(moved));

    // What the program remembers as its wallet on exit is the moved one, with its contents.
    CAppSettings stored(Edition::Desktop);
    stored.Load();
    EXPECT_EQ(stored.DbPath, moved);
    // Opens the moved file independently of the program, with the agent's password, to show that
    // its contents came along.
    CDataLayer reopened;
    ASSERT_EQ(reopened.Connect(reinterpret_cast<const char16_t*>(moved.utf16())),
              CDataLayer::ConnectOk);
    ASSERT_EQ(reopened.Authenticate(u"secret"), 1);
    EXPECT_EQ(CategoryNames(reopened), QStringList{"Kept"});
}

// The wizard's library handed Qt its title font; after the wizard the program goes on painting.
TEST_F(DesktopWizardTest, TheRealProgramPaintsItsTreeAndListAfterTheWizardIsCancelled)
{
    SeededRegistry::AddSynchronized(QStringLiteral("2a0b11c4"), QStringLiteral("Pocket"), m_sync);
    TestWalletFile wallet;
    wallet.AddCategory(QStringLiteral("Kept"));
    wallet.layer.Disconnect();

    // An empty subfolder makes the agent cancel the wizard.
    const AgentReport report = RunProgramWithAgent(wallet.Path(), QString());
    // The third dialog proves the main window still handles commands after the cancel.
    EXPECT_EQ(report.dialogs, (QStringList{"CDlgPassword1", "QWizard", "CDlgTemplates"}))
        << "login, the wizard, then New Card's choice of template";
    // The count comes from the agent; at least two views must have painted after the wizard.
    EXPECT_GE(report.values.value(QStringLiteral("views painted")).toInt(), 2)
        << "the category tree and the card list";
    EXPECT_EQ(report.values.value(QStringLiteral("title after cancel")),
              report.values.value(QStringLiteral("title")))
        << "the same wallet is open again";
    // Cancelling moved nothing.
    EXPECT_TRUE(QFile::exists(wallet.Path()));
}

// A wallet already inside a synchronized folder is not offered the wizard; one outside it is.
TEST_F(DesktopWizardTest, ANewWalletIsOfferedForSynchronizationOnlyWhenNotSynchronized)
{
    SeededRegistry::AddSynchronized(QStringLiteral("2a0b11c4"), QStringLiteral("Pocket"), m_sync);
    const QString synced = WriteFile(m_sync + "/synced.vk2");
    const QString elsewhere = WriteFile(m_folder.filePath(QStringLiteral("home/new.vk2")));
    EXPECT_FALSE(IsSyncRecommended(synced));
    EXPECT_TRUE(IsSyncRecommended(elsewhere));
}

} // namespace
