/*
 * Tests for the desktop program's start, file-type registration, command line, recent files,
 * single-copy rule and saved settings. The plain tests call registration and path helpers
 * directly. The VessikAppTest and VessikStartTest fixtures run a CVessikApp in this process, with
 * the program folder, prompts and modal dialogs answered from queues the test fills before the
 * code that shows them runs. TwoCopiesTest and RestartTest start the built program as separate
 * processes sharing one private environment. The in-process tests read the outcome back through
 * CurrentWallet, CAppSettings and the recent-file list.
 */
#include "VessikApp.h"

#include "CardsView.h"
#include "DesktopCommands.h"
#include "DesktopRecentFileList.h"
#include "FileTypeRegistration.h"
#include "MainFrame.h"
#include "NavigatorPanes.h"
#include "SplitterWndEx.h"
#include "brennic/ObjectLists.h"
#include "brennic/Objects.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/ScriptedUiPrompts.h"
#include "platform/SingleInstance.h"
#include "support/DesktopTestFixtures.h"
#include "support/ProgramWithAgentTest.h"
#include "testsupport/ModalDialogScript.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/ScopedUmask.h"
#include "testsupport/WaitUntil.h"
#include "walletui/ControlIds.h"
#include "walletui/CustomCommandBar.h"
#include "walletui/DlgAboutBox.h"
#include "walletui/DlgPassword1.h"
#include "walletui/DlgPasswordType.h"
#include "walletui/DlgStartup.h"
#include "walletui/Edition.h"
#include "walletui/RecentCards.h"
#include "walletui/WalletHolder.h"
#include "walletui/WalletText.h"
#include "walletui/testing/AgentReport.h"
#include "walletui/testing/DialogSteps.h"
#include "walletui/testing/ItemViewTestWallet.h"
#include "walletui/testing/PrivateProgramEnvironment.h"
#include "walletui/testing/TestWalletFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <vector>

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing file fails the
// contains() checks that follow rather than the test itself.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// RegisterWalletFileType returns true only when it wrote something, as the repeated calls below
// show.
TEST(FileTypeRegistrationTest, WritesTheMimePackageAndEntryOnlyWhenChanged)
{
    QTemporaryDir dataHome;
    const QString program = QStringLiteral("/opt/vessik/bin/vessik");
    // The first call into an empty data home has to write both the MIME package and the desktop
    // entry.
    EXPECT_TRUE(RegisterWalletFileType(program, dataHome.path()));
    const QByteArray mime =
        ReadFile(dataHome.filePath(QStringLiteral("mime/packages/vessik-wallet.xml")));
    const QByteArray entry =
        ReadFile(dataHome.filePath(QStringLiteral("applications/vessik.desktop")));
    EXPECT_TRUE(mime.contains("<glob pattern=\"*.vk2\"/>"));
    EXPECT_TRUE(mime.contains("Vessik Document"));
    // The program path is quoted in the Exec line and followed by %f, the desktop entry field code
    // for one local file.
    EXPECT_TRUE(entry.contains("Exec=\"/opt/vessik/bin/vessik\" %f\n"));
    EXPECT_TRUE(entry.contains(QByteArray("MimeType=") + kWalletMimeType + ";"));

    // Same program and same folder again: nothing changed, so nothing is written and the result is
    // false.
    EXPECT_FALSE(RegisterWalletFileType(program, dataHome.path()));
    // A different program path changes the Exec line, so the entry is written again.
    EXPECT_TRUE(RegisterWalletFileType(QStringLiteral("/usr/bin/vessik"), dataHome.path()));
    // An empty data home gives false.
    EXPECT_FALSE(RegisterWalletFileType(program, QString()));
}

// Another user who could rewrite the entry's Exec line would choose what runs when a wallet
// is opened.
TEST(FileTypeRegistrationTest, TheEntriesAreWritableByTheirOwnerAloneWhateverTheUmask)
{
    // With umask 0 the process no longer removes group or other write bits by default, so the 0644
    // checks below depend on registration setting the mode itself.
    const ScopedUmask umask(0);
    QTemporaryDir dataHome;
    const QStringList files = {dataHome.filePath(QStringLiteral("mime/packages/vessik-wallet.xml")),
                               dataHome.filePath(QStringLiteral("applications/vessik.desktop"))};
    for (const QString& file : files) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        // Qt's flag values in hex: owner read, write and execute, read and execute for the rest,
        // so a folder's own mode cannot explain the files' modes.
        ASSERT_TRUE(QFile::setPermissions(QFileInfo(file).absolutePath(),
                                          QFileDevice::Permissions(0x7755)));
    }
    // Returns the permission and special bits from stat(), or 0 when stat fails, which can never
    // equal 0644.
    const auto mode = [](const QString& file) {
        struct stat status
        {
        };
        return ::stat(QFile::encodeName(file).constData(), &status) == 0 ? status.st_mode & 07777
                                                                         : 0u;
    };
    ASSERT_TRUE(RegisterWalletFileType(QStringLiteral("/opt/vessik/bin/vessik"), dataHome.path()));
    for (const QString& file : files) {
        EXPECT_EQ(mode(file), 0644u) << file.toStdString();
        // As an earlier copy of the program left them.
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0666), 0);
    }
    // The content is the same as before, so the true result here comes only from the widened
    // modes.
    EXPECT_TRUE(RegisterWalletFileType(QStringLiteral("/opt/vessik/bin/vessik"), dataHome.path()))
        << "files open to others are written again";
    for (const QString& file : files) {
        EXPECT_EQ(mode(file), 0644u) << file.toStdString();
    }
    // Modes and content both match now, so a third call writes nothing.
    EXPECT_FALSE(RegisterWalletFileType(QStringLiteral("/opt/vessik/bin/vessik"), dataHome.path()));
}

// What the desktop itself answers for a wallet file and its type, asked with gio in a home of
// the test's own.
class DesktopQuery
{
public:
    // Points XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_CACHE_HOME at lowercase subfolders of the
    // temporary home, e.g. XDG_DATA_HOME becomes <home>/xdg_data_home, so gio sees none of the
    // real user's associations.
    explicit DesktopQuery(const QTemporaryDir& home)
    {
        m_environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            m_environment.insert(QString::fromLatin1(name),
                                 home.filePath(QString::fromLatin1(name).toLower()));
        }
    }

    QString DataHome() const { return m_environment.value(QStringLiteral("XDG_DATA_HOME")); }

    // Runs gio with the private environment and returns its standard output; a run longer than 30
    // seconds gives an empty string, which fails the callers' contains() checks.
    QString Gio(const QStringList& arguments) const
    {
        QProcess gio;
        gio.setProcessEnvironment(m_environment);
        gio.start(QStringLiteral("gio"), arguments);
        if (!gio.waitForFinished(30000)) {
            return QString();
        }
        return QString::fromUtf8(gio.readAllStandardOutput());
    }

private:
    QProcessEnvironment m_environment;
};

TEST(FileTypeRegistrationTest, TheDesktopOpensAWalletFileWithTheProgram)
{
    // Both tools must be on the PATH; without them the desktop cannot be asked and the test stops
    // here.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty());
    ASSERT_FALSE(
        QStandardPaths::findExecutable(QStringLiteral("update-desktop-database")).isEmpty());
    QTemporaryDir home;
    const DesktopQuery desktop(home);
    const QString wallet = home.filePath(QStringLiteral("Family.vk2"));
    QFile file(wallet);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The content is not a wallet, so gio can only find the type from the .vk2 name through the
    // registered glob.
    file.write("not a wallet yet");
    file.close();

    // The desktop offers only programs that exist.
    ASSERT_TRUE(RegisterWalletFileType(QStringLiteral(VESSIK_PROGRAM_FOLDER "/vessik"),
                                       desktop.DataHome()));

    // The same MIME type string serves as the gio mime query and as the content type expected from
    // gio info.
    const QString typeQuery = QString::fromLatin1(kWalletMimeType);
    QString answer;
    // The desktop may refresh its caches after the files are written, so each query is retried for
    // up to 60 seconds; answer keeps the last output for the failure message.
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
            answer = desktop.Gio({QStringLiteral("mime"), typeQuery});
            // gio mime names the default handler as a desktop file id; the entry written above
            // must be that handler.
            return answer.contains(QStringLiteral(": vessik.desktop"));
        },
        60000))
        << answer.toStdString();
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
            answer = desktop.Gio({QStringLiteral("info"), QStringLiteral("-a"),
                                  QStringLiteral("standard::content-type"), wallet});
            return answer.contains(typeQuery);
        },
        60000))
        << answer.toStdString();
}

TEST(FileTypeRegistrationTest, ProgramPathIsQuotedForTheExecKey)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("/a b/vessik"), QStringLiteral("\"/a b/vessik\"")},
        {QStringLiteral("/a$HOME/v"), QStringLiteral("\"/a\\$HOME/v\"")},
        {QStringLiteral("/a\"b`c\\d"), QStringLiteral("\"/a\\\"b\\`c\\\\d\"")},
        {QStringLiteral("/100%f/v"), QStringLiteral("\"/100%%f/v\"")},
    };
    for (const auto& [path, quoted] : cases) {
        EXPECT_EQ(QuoteExecArgument(path), quoted) << path.toStdString();
    }
}

TEST(CommandLineTest, TheFirstFileArgumentNamesTheWallet)
{
    // Prepends a program name, because WalletPathFromCommandLine skips the first argument as the
    // program itself.
    const auto path = [](QStringList arguments) {
        arguments.prepend(QStringLiteral("vessik"));
        return CVessikApp::WalletPathFromCommandLine(arguments);
    };
    const QString here = QDir::current().absolutePath();
    // No file argument gives no path at all, not an empty string.
    EXPECT_EQ(path({}), std::nullopt);
    EXPECT_EQ(path({QStringLiteral("/w/a.vk2")}), QStringLiteral("/w/a.vk2"));
    // The path is cleaned: "/w/x/../a.vk2" becomes "/w/a.vk2".
    EXPECT_EQ(path({QStringLiteral("/w/x/../a.vk2")}), QStringLiteral("/w/a.vk2"));
    // After "--" a leading dash is taken as part of a file name, and a relative name is resolved
    // against the current folder.
    EXPECT_EQ(path({QStringLiteral("--"), QStringLiteral("-odd.vk2")}),
              here + QStringLiteral("/-odd.vk2"));
    // Only the first file argument counts; "b.vk2" is ignored.
    EXPECT_EQ(path({QStringLiteral("a.vk2"), QStringLiteral("b.vk2")}),
              here + QStringLiteral("/a.vk2"));
}

TEST(ToolBarTest, ButtonsStandInTheirOrder)
{
    // The exact list of command ids is pinned, so adding, dropping or reordering any toolbar entry
    // fails this test.
    const QList<int> expected = {57600, 57601, 32801, 0,     57635, 57634, 57637,
                                 32772, 0,     32777, 32778, 0,     57636, 32775,
                                 32808, 0,     32782, 0,     59409, 59410};
    EXPECT_EQ(DesktopCommands::ToolBarLayout(), expected);
}

class VessikAppTest : public DesktopEditionTest
{
};

TEST_F(VessikAppTest, RecentFileListKeepsFourNewestFirstAcrossRuns)
{
    {
        // The list goes out of scope before a new one reads the entries back, so they must come
        // from storage, not memory.
        DesktopRecentFileList list;
        // Trace: after 1 to 5 the list is 5, 4, 3, 2 with 1 dropped at four entries; adding 3
        // again moves it to the front, giving 3, 5, 4, 2 with no duplicate.
        for (const char* name :
             {"/w/1.vk2", "/w/2.vk2", "/w/3.vk2", "/w/4.vk2", "/w/5.vk2", "/w/3.vk2"}) {
            list.Add(QString::fromLatin1(name));
        }
    }
    DesktopRecentFileList reread;
    EXPECT_EQ(reread.Entries(),
              (QStringList{QStringLiteral("/w/3.vk2"), QStringLiteral("/w/5.vk2"),
                           QStringLiteral("/w/4.vk2"), QStringLiteral("/w/2.vk2")}));
}

TEST_F(VessikAppTest, StartUpEndsSilentlyWithoutTheIconLibrary)
{
    // An empty folder stands in as the program folder, so none of the program's files, the icon
    // library among them, are there.
    QTemporaryDir emptyFolder;
    platform::ProgramFolder folder(emptyFolder.path());
    platform::ScopedService<platform::ProgramFolder> installed(folder);
    platform::ScriptedUiPrompts prompts;
    platform::ScopedService<platform::UiPrompts> installedPrompts(prompts);
    CVessikApp app;
    // InitInstance fails and no main frame is created.
    EXPECT_FALSE(app.InitInstance({QStringLiteral("vessik")}));
    EXPECT_EQ(app.MainFrame(), nullptr);
    // No prompt was recorded, so the failure ends the start without a message box.
    EXPECT_TRUE(prompts.records().empty());
}

TEST_F(VessikAppTest, SecondCopyActivatesTheFirstAndEnds)
{
    // A SingleInstance under the same name and activation message the program builds stands in as
    // the first copy already running.
    platform::SingleInstance first(
        CVessikApp::BuildInstanceName(QLatin1String(CVessikApp::kInstanceBaseName)),
        QLatin1String(CVessikApp::kActivationMessage));
    ASSERT_FALSE(first.isAnotherInstanceRunning());
    bool activated = false;
    QObject::connect(&first, &platform::SingleInstance::activationRequested,
                     [&activated] { activated = true; });

    // InitInstance has to find the first copy, ask it to come forward and return false without
    // making a frame.
    CVessikApp second;
    EXPECT_FALSE(second.InitInstance({QStringLiteral("vessik")}));
    EXPECT_EQ(second.MainFrame(), nullptr);
    // The activation arrives as a queued signal, so events are pumped in 20 ms slices, at most 50
    // times, about one second in all.
    for (int i = 0; i < 50 && !activated; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_TRUE(activated);
}

TEST_F(VessikAppTest, OpeningTheCurrentWalletAgainDoesNothingHoweverThePathSpellsIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Wallet.vk2"));
    // The program folder's Default.ENU serves as a wallet file the data layer can connect to.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VESSIK_PROGRAM_FOLDER "/Default.ENU"), path));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    const QString link = folder.filePath(QStringLiteral("link.vk2"));
    // A symbolic link is a different spelling of the same file.
    ASSERT_TRUE(QFile::link(path, link));
    const QString otherCase = folder.filePath(QStringLiteral("WALLET.VK2"));
    // A real copy whose name differs only in letter case; where the file system is case sensitive
    // it is a separate file.
    ASSERT_TRUE(QFile::copy(path, otherCase));
    struct Case
    {
        QString spelling;
        bool opensAnother;
    };
    // Only the last case names another file; every other spelling resolves to the wallet already
    // open.
    const Case cases[] = {
        {path, false},
        {folder.filePath(QStringLiteral("sub/../Wallet.vk2")), false},
        {folder.path() + QStringLiteral("/./Wallet.vk2"), false},
        {link, false},
        // Another file on this system, though only the letter case differs.
        {otherCase, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spelling.toStdString());
        platform::ScriptedUiPrompts prompts;
        platform::ScopedService<platform::UiPrompts> installedPrompts(prompts);
        // The open flow asks the new wallet's password type; the user cancels.
        ModalDialogScript dialogs;
        // Only that case reaches the open flow's password type dialog; the cancel ends the open
        // without replacing the wallet.
        if (c.opensAnother) {
            dialogs.ThenCancel<CDlgPasswordType>();
        }
        CVessikApp app;
        // The wallet is connected outside the app and installed as current, so the test holds the
        // pointer to compare against after the open.
        auto layer = std::make_unique<CDataLayer>();
        ASSERT_EQ(layer->Connect(ToText(path)), CDataLayer::ConnectNoPassword);
        CDataLayer* current = layer.get();
        WalletHolder::current().Install(std::move(layer));

        app.OpenDocumentFile(c.spelling);
        // Whichever case runs, the installed wallet is still current: the same file is not
        // reopened and a cancelled open keeps it.
        EXPECT_EQ(CurrentWallet(), current);
        // The dialog count separates the two outcomes: no dialog means the open stopped at once as
        // the same file.
        EXPECT_EQ(dialogs.Shown().size(), c.opensAnother ? 1 : 0);
        EXPECT_TRUE(prompts.records().empty());
    }
}

TEST(CanonicalWalletPathTest, OneFileHasOneSpelling)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("w.vk2"));
    ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // An existing file resolves through ".." to its canonical path.
    EXPECT_EQ(CanonicalWalletPath(folder.path() + QStringLiteral("/x/../w.vk2")), canonical);
    // The name differs in case and does not exist, so there is nothing to resolve; the result is
    // just the cleaned absolute path.
    EXPECT_EQ(CanonicalWalletPath(folder.filePath(QStringLiteral("W.vk2"))),
              QDir::cleanPath(folder.filePath(QStringLiteral("W.vk2"))));
    // An empty path stays empty.
    EXPECT_EQ(CanonicalWalletPath(QString()), QString());
}

// The program started on a desktop without its settings: the build's program folder, and
// the prompts and dialogs answered by the test.
class VessikStartTest : public VessikAppTest
{
protected:
    // Starts the program on the wallet, logging in with "secret".
    bool StartOn(CVessikApp& app, const QString& walletPath)
    {
        // The login answer is queued before InitInstance, which shows the password dialog while it
        // runs.
        m_dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("secret")));
        const bool started = app.InitInstance({QStringLiteral("vessik"), walletPath});
        // Lets work the start posted to the event loop run before the test looks at the frame.
        QApplication::processEvents();
        return started;
    }

    static QStringList TopLevelCategories(CMainFrame& frame)
    {
        QStringList names;
        // A missing root gives an empty list instead of a crash.
        const QTreeWidgetItem* root = frame.Categories().Tree().RootItem();
        for (int i = 0; root != nullptr && i < root->childCount(); ++i) {
            names << root->child(i)->text(0);
        }
        return names;
    }

    static QString WalletPath()
    {
        const CDataLayer* wallet = CurrentWallet();
        // With no wallet current the path is empty.
        return wallet != nullptr ? FromText(wallet->GetDbPath()) : QString();
    }

    // Each ScopedService member is declared after the object it installs, so it is built after
    // that object and destroyed before it.
    platform::ProgramFolder m_programFolder{QStringLiteral(VESSIK_PROGRAM_FOLDER)};
    platform::ScopedService<platform::ProgramFolder> m_installedFolder{m_programFolder};
    platform::ScriptedUiPrompts m_prompts;
    platform::ScopedService<platform::UiPrompts> m_installedPrompts{m_prompts};
    ModalDialogScript m_dialogs;
    QTemporaryDir m_folder;
};

TEST_F(VessikStartTest, AFirstStartCreatesAWalletAndShowsItsCategories)
{
    const QString path = m_folder.filePath(QStringLiteral("First.vk2"));
    // Dialog and prompt answers are consumed in the order queued: startup choice, save location,
    // password type, then two password dialogs.
    m_dialogs.Then<CDlgStartup>([](CDlgStartup& dialog) { PressDone(dialog); });
    m_prompts.answerSaveFile(path);
    m_dialogs.Then<CDlgPasswordType>([](CDlgPasswordType& dialog) {
        FindControl<QRadioButton>(&dialog, DlgPasswordTypeControl::DesktopAlphanumeric)
            ->setChecked(true);
        PressDone(dialog);
    });
    m_dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("secret")));
    // The first-start flow shows the password dialog twice; both get the same password.
    m_dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("secret")));
    // The wizard library in the program folder offers to synchronize the new wallet.
    m_prompts.answerMessage(platform::PromptAnswer::No);

    CVessikApp app;
    // No file argument and no stored wallet, so the program takes the first-start path.
    ASSERT_TRUE(app.InitInstance({QStringLiteral("vessik")}));
    CMainFrame& frame = *app.MainFrame();
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(TopLevelCategories(frame),
              (QStringList{QStringLiteral("Business"), QStringLiteral("Personal")}));
    // The title joins the wallet's file name with the program name.
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("First.vk2 - Vessik 2006"));
    // The application object installed its frame as the desktop's shell, and its edition.
    EXPECT_EQ(&DesktopEditionHooks::current(), static_cast<DesktopEditionHooks*>(&frame));
    EXPECT_EQ(&DeviceEditionHooks::current(), &DeviceEditionHooks::defaultInstance());
    EXPECT_EQ(&EditionState::current(), &app.Services().EditionAndFonts());
    EXPECT_EQ(WalletPath(), path);
    // The recent list stores the canonical spelling, not the path as typed.
    EXPECT_EQ(app.RecentFiles().Entries(), QStringList{CanonicalWalletPath(path)});
    // A first start also registers the wallet file type in the user's data home.
    EXPECT_TRUE(QFile::exists(UserDataHome() + QStringLiteral("/mime/packages/vessik-wallet.xml")));
    // The queued No was consumed, so the synchronization message was shown.
    EXPECT_EQ(m_prompts.unusedAnswers(), 0u) << "synchronization was offered";
}

TEST_F(VessikStartTest, TheCommandLineWalletWinsOverTheLastOneAndExitPrunesAndSaves)
{
    TestWalletFile named;
    const int travel = named.AddCategory(QStringLiteral("Travel"));
    // Each of the three cards is recorded as viewed, giving three recent entries before the run.
    for (const char* card : {"Hotel", "Train", "Plane"}) {
        RecordViewedCard(named.layer, named.AddCard(QString::fromLatin1(card), travel));
    }
    TestWalletFile last;
    last.AddCategory(QStringLiteral("Elsewhere"));
    {
        // The stored settings name another wallet and keep one recent card; the block ends before
        // the program starts and loads its settings.
        CAppSettings stored(Edition::Desktop);
        stored.Load();
        stored.DbPath = last.Path();
        stored.MaxRecentCards = 1;
    }
    {
        CVessikApp app;
        ASSERT_TRUE(StartOn(app, named.Path()));
        EXPECT_EQ(WalletPath(), named.Path());
        EXPECT_EQ(TopLevelCategories(*app.MainFrame()), QStringList{QStringLiteral("Travel")});
        ASSERT_NE(app.MainFrame()->CardsView(), nullptr);
        // The cards view starts on the recently viewed list.
        EXPECT_EQ(app.MainFrame()->CardsView()->Caption(), QStringLiteral("Recently Viewed Cards"));
    }
    // The app has ended here; its exit trimmed the recent cards to the stored limit of one and
    // saved the command-line wallet as the last one.
    std::vector<RecentEntry> recent;
    ASSERT_TRUE(LoadRecentEntries(named.layer, recent));
    EXPECT_EQ(recent.size(), 1u);
    CAppSettings stored(Edition::Desktop);
    stored.Load();
    EXPECT_EQ(stored.DbPath, named.Path());
}

// A wallet named relative to the folder the program starts in is remembered by its absolute,
// canonical path, so that a start from any other folder finds it again.
TEST_F(VessikStartTest, ARelativeCommandLinePathIsStoredAbsolute)
{
    TestWalletFile wallet;
    const QFileInfo file(wallet.Path());
    const QString startFolder = QDir::currentPath();
    // The wallet is named only by its file name, so the program has to resolve it against this
    // current folder.
    ASSERT_TRUE(QDir::setCurrent(file.absolutePath()));
    {
        CVessikApp app;
        const bool started = StartOn(app, file.fileName());
        // The current folder is restored before any ASSERT, so a failure cannot leave later tests
        // in the wallet's folder.
        QDir::setCurrent(startFolder);
        ASSERT_TRUE(started);
        EXPECT_EQ(WalletPath(), file.canonicalFilePath());
        EXPECT_EQ(app.RecentFiles().Entries(), QStringList{file.canonicalFilePath()});
    }
    CAppSettings stored(Edition::Desktop);
    stored.Load();
    EXPECT_EQ(stored.DbPath, file.canonicalFilePath());
    EXPECT_TRUE(QFileInfo(stored.DbPath).isAbsolute());
}

TEST_F(VessikStartTest, CancellingTheStartupChoiceEndsTheProgramAndStillSavesTheSettings)
{
    // The startup dialog is cancelled, so InitInstance fails.
    m_dialogs.ThenCancel<CDlgStartup>();
    {
        CVessikApp app;
        // The value is set on the app's settings before the start, so it can only reach storage
        // through the save made when the cancelled program ends.
        app.Settings().MaxRecentCards = 7;
        EXPECT_FALSE(app.InitInstance({QStringLiteral("vessik")}));
        // The frame was created, so MainFrame() is not null, but it was never shown.
        EXPECT_FALSE(app.MainFrame()->isVisible());
    }
    CAppSettings stored(Edition::Desktop);
    stored.Load();
    EXPECT_EQ(stored.MaxRecentCards, 7);
    // The navigator width was never set here; the stored default of 230 shows that the whole
    // settings set was saved.
    EXPECT_EQ(stored.NavigatorWidth, 230u);
}

TEST_F(VessikStartTest, ChoosingARecentFileOpensThatWalletAndListsItFirst)
{
    TestWalletFile older;
    older.AddCategory(QStringLiteral("Travel"));
    TestWalletFile newer;
    {
        CVessikApp app;
        // The first run leaves the older wallet in the recent list; the second run puts the newer
        // wallet ahead of it.
        ASSERT_TRUE(StartOn(app, older.Path()));
    }
    CVessikApp app;
    ASSERT_TRUE(StartOn(app, newer.Path()));
    // The recent-file actions are found in the first menu of the menu bar by command id in their
    // data.
    QMenu* fileMenu = app.MainFrame()->menuBar()->actions().constFirst()->menu();
    QAction* second = nullptr;
    for (QAction* action : fileMenu->actions()) {
        // kFirstCommand is the first entry, so +1 is the second, here the older wallet.
        if (action->data().toInt() == DesktopRecentFileList::kFirstCommand + 1) {
            second = action;
        }
    }
    ASSERT_NE(second, nullptr);
    // The menu text is an accelerator number plus the shortened canonical path.
    EXPECT_EQ(second->text(), QStringLiteral("&2 ") + DesktopRecentFileList::ShortenedPath(
                                                          CanonicalWalletPath(older.Path())));

    // Opening the recent wallet asks for its password again.
    m_dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("secret")));
    second->trigger();
    QApplication::processEvents();
    EXPECT_EQ(CanonicalWalletPath(WalletPath()), CanonicalWalletPath(older.Path()));
    EXPECT_EQ(TopLevelCategories(*app.MainFrame()), QStringList{QStringLiteral("Travel")});
    // The chosen wallet moves to the front and the previous one follows it.
    EXPECT_EQ(app.RecentFiles().Entries(),
              (QStringList{CanonicalWalletPath(older.Path()), CanonicalWalletPath(newer.Path())}));
}

TEST_F(VessikStartTest, OpenAndAboutInTheFrameAreCarriedOutByTheApplication)
{
    TestWalletFile first;
    TestWalletFile second;
    second.AddCategory(QStringLiteral("Travel"));
    CVessikApp app;
    ASSERT_TRUE(StartOn(app, first.Path()));

    // The open command takes the path from the file prompt and then asks the password.
    m_prompts.answerOpenFile(second.Path());
    m_dialogs.Then<CDlgPassword1>(TypePassword(QStringLiteral("secret")));
    // Triggering the frame's actions checks that the frame hands Open and About to the
    // application.
    app.MainFrame()->CommandAction(CommandId::OpenWallet)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(CanonicalWalletPath(WalletPath()), CanonicalWalletPath(second.Path()));
    EXPECT_EQ(TopLevelCategories(*app.MainFrame()), QStringList{QStringLiteral("Travel")});

    m_dialogs.ThenCancel<CDlgAboutBox>();
    app.MainFrame()->CommandAction(CommandId::About)->trigger();
    // Cancelling the about box is queued, so only the record of what was shown is checked.
    EXPECT_EQ(m_dialogs.Shown().constLast(), QStringLiteral("CDlgAboutBox"));
}

TEST_F(VessikStartTest, PlacementPaneSizesAndBarsSurviveARestart)
{
    TestWalletFile wallet;
    QRect geometry;
    {
        CVessikApp app;
        ASSERT_TRUE(StartOn(app, wallet.Path()));
        CMainFrame& frame = *app.MainFrame();
        frame.setGeometry(QRect(40, 50, 1100, 760));
        QApplication::processEvents();
        // The outer and cards splitters are sized once the geometry has been applied.
        frame.OuterSplitter().SetFirstPaneSize(260);
        frame.CardsSplitter().SetFirstPaneSize(300);
        frame.ShowNotes(QStringLiteral("notes"));
        // The details splitter is sized only after notes are shown, and on restart it is read only
        // after showing them again, so both runs measure it in the same state.
        frame.DetailsSplitter().SetFirstPaneSize(280);
        frame.findChild<QToolBar*>()->hide();
        QApplication::processEvents();
        geometry = frame.geometry();
        // Closing the frame before the app goes out of scope lets the placement, pane sizes and
        // bar visibility be saved.
        frame.close();
    }
    CVessikApp app;
    ASSERT_TRUE(StartOn(app, wallet.Path()));
    CMainFrame& frame = *app.MainFrame();
    EXPECT_EQ(frame.geometry(), geometry);
    EXPECT_FALSE(frame.findChild<QToolBar*>()->isVisible());
    frame.ShowNotes(QStringLiteral("notes"));
    QApplication::processEvents();
    EXPECT_EQ(frame.OuterSplitter().PaneSize(0), 260);
    EXPECT_EQ(frame.CardsSplitter().PaneSize(0), 300);
    EXPECT_EQ(frame.DetailsSplitter().PaneSize(0), 280);
}

// Two real copies of the program on one desktop, each with the same private settings,
// runtime folder and desktop integration.
class TwoCopiesTest : public ::testing::Test
{
protected:
    void Start(QProcess& process, const QStringList& arguments)
    {
        // Every copy runs the built program under the shared private environment, so all of them
        // see the same settings, runtime folder and desktop.
        m_programs.Start(process, QStringLiteral(VESSIK_PROGRAM_FOLDER "/vessik"), arguments);
    }

    PrivateProgramEnvironment m_programs;
};

TEST_F(TwoCopiesTest, ASecondCopyBringsTheFirstToTheFrontAndEnds)
{
    // The first copy waits at the login of a wallet with a password.
    TestWalletFile wallet;
    QProcess first;
    Start(first, {wallet.Path()});
    // The first copy has to be listening for activation before the second starts, or the second
    // could start as a first copy itself.
    ASSERT_TRUE(m_programs.AwaitListening(first));

    QProcess second;
    Start(second, {wallet.Path()});
    ASSERT_TRUE(PrivateProgramEnvironment::AwaitSuccessfulExit(second, 30000));
    // Only the first copy reports being brought to the front; the second just exits with success.
    EXPECT_FALSE(second.readAllStandardError().contains("brought to the front"));

    EXPECT_TRUE(PrivateProgramEnvironment::AwaitStandardError(first, "brought to the front"));
    // The first copy keeps running after the activation.
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

TEST_F(TwoCopiesTest, ACopyKilledAtItsLoginLeavesNothingThatStopsTheNext)
{
    TestWalletFile wallet;
    QProcess killed;
    // Once the copy is listening, kill gives it no chance to remove its runtime files.
    Start(killed, {wallet.Path()});
    ASSERT_TRUE(m_programs.AwaitListening(killed));
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished());
    // Its lock file and socket stay behind; the socket goes so that the wait below sees the
    // next copy's own.
    const QStringList sockets =
        QDir(m_programs.RuntimeFolder()).entryList({QStringLiteral("*.socket")}, QDir::System);
    // Exactly one socket is expected, the killed copy's own.
    ASSERT_EQ(sockets.size(), 1);
    ASSERT_TRUE(QFile::remove(QDir(m_programs.RuntimeFolder()).filePath(sockets.constFirst())));
    // The lock file is still there, so the next start has to get past a leftover lock.
    ASSERT_FALSE(QDir(m_programs.RuntimeFolder()).entryList({QStringLiteral("*.lock")}).isEmpty());

    QProcess next;
    Start(next, {wallet.Path()});
    // Despite that lock, the next copy becomes the one that listens.
    ASSERT_TRUE(m_programs.AwaitListening(next));
    QProcess later;
    Start(later, {wallet.Path()});
    ASSERT_TRUE(PrivateProgramEnvironment::AwaitSuccessfulExit(later, 30000));
    // The later copy activates the next one, so the leftover files did not split the copies apart.
    EXPECT_TRUE(PrivateProgramEnvironment::AwaitStandardError(next, "brought to the front"));
    EXPECT_EQ(next.state(), QProcess::Running);
    next.kill();
    next.waitForFinished();
}

// The program run to its end twice, with an agent inside each process playing the user (in
// mode "change" or "observe").
using RestartTest = ProgramWithAgentTest;

TEST_F(RestartTest, OptionsPaneSizesAndTheWalletSurviveExitAndRestart)
{
    TestWalletFile wallet;
    // The test's own connection is closed before the program runs on the file.
    wallet.layer.Disconnect();
    // Each run is expected to show exactly the login and then the options dialog, in this order.
    const QStringList loginThenOptions = {QStringLiteral("CDlgPassword1"),
                                          QStringLiteral("CDlgOptions")};

    const AgentReport changed = Run(QStringLiteral("change"), {wallet.Path()});
    EXPECT_EQ(changed.dialogs, loginThenOptions);
    // The values the agent reports are strings, so widths are compared as text throughout.
    const QString navigatorWidth = changed.values.value(QStringLiteral("navigatorWidth"));
    const QString cardsWidth = changed.values.value(QStringLiteral("cardsWidth"));
    // The dividers moved away from the default sizes.
    EXPECT_NE(navigatorWidth, QStringLiteral("230"));
    EXPECT_NE(cardsWidth, QStringLiteral("350"));

    // Started again without a wallet: the last one asks for its password.
    const AgentReport seen = Run(QStringLiteral("observe"), {});
    EXPECT_EQ(seen.dialogs, loginThenOptions);
    EXPECT_TRUE(
        seen.values.value(QStringLiteral("login")).contains(QFileInfo(wallet.Path()).fileName()));
    EXPECT_EQ(seen.values.value(QStringLiteral("title")),
              changed.values.value(QStringLiteral("title")));
    // The observe run reports the options and widths the change run saved, as the stored settings
    // read below also show.
    EXPECT_EQ(seen.values.value(QStringLiteral("minutes")), QStringLiteral("5"));
    EXPECT_EQ(seen.values.value(QStringLiteral("startup")), QStringLiteral("2"));
    EXPECT_EQ(seen.values.value(QStringLiteral("unmask")), QStringLiteral("1"));
    EXPECT_EQ(seen.values.value(QStringLiteral("shutdown")), QStringLiteral("1"));
    EXPECT_EQ(seen.values.value(QStringLiteral("navigatorWidth")), navigatorWidth);
    EXPECT_EQ(seen.values.value(QStringLiteral("cardsWidth")), cardsWidth);

    // The second exit kept them too.
    const ScopedEnvironment registry("VESSIK_REGISTRY", m_programs.DesktopRegistry().toUtf8());
    CAppSettings stored(Edition::Desktop);
    stored.Load();
    EXPECT_EQ(stored.DbPath, wallet.Path());
    EXPECT_EQ(stored.MaxIdleMinutes, 5);
    EXPECT_EQ(stored.StartupType, 2);
    EXPECT_TRUE(stored.AutoUnmaskPasswords);
    EXPECT_EQ(QString::number(stored.NavigatorWidth), navigatorWidth);
    EXPECT_EQ(QString::number(stored.CardsViewWidth), cardsWidth);
}

// When each card of the wallet was last viewed, by card, as the registry at hand keeps it.
std::map<int, double> ViewedDates(const CDataLayer& wallet)
{
    // Failing to load records a failure but still returns whatever entries were read.
    std::vector<RecentEntry> entries;
    EXPECT_TRUE(LoadRecentEntries(wallet, entries));
    std::map<int, double> dates;
    for (const RecentEntry& entry : entries) {
        // Entries with the same card id keep the date of the last one.
        dates[entry.cardId] = entry.date;
    }
    return dates;
}

// Recently Viewed as the start view, in two real runs: the first clicks a card with the mouse,
// which shows it and records it as viewed; in both, until then nothing is chosen, so no card
// is shown, selected or recorded as viewed again.
TEST_F(RestartTest, NoCardIsShownOrRecordedAtStartUntilTheUserClicksOne)
{
    TestWalletFile wallet;
    const int travel = wallet.AddCategory(QStringLiteral("Travel"));
    const int hotel = wallet.AddCard(QStringLiteral("Hotel"), travel);
    const int train = wallet.AddCard(QStringLiteral("Train"), travel);
    // Cards of a template, as the program shows them.
    CTemplateList templates;
    // The wallet has to hold one template; both cards are given its id below.
    ASSERT_EQ(wallet.layer.Load(&templates), 1);
    for (const int id : {hotel, train}) {
        CCard card;
        card.SetId(id);
        ASSERT_EQ(wallet.layer.Load(&card, 0), 1);
        card.SetTemplateId(templates.GetTemplate(0)->GetTemplateId());
        ASSERT_EQ(wallet.layer.Save(&card), 1);
    }
    // Closed before the program runs; recording views below goes through the layer object, not the
    // program.
    wallet.layer.Disconnect();
    const ScopedEnvironment registry("VESSIK_REGISTRY", m_programs.DesktopRegistry().toUtf8());
    {
        // The fake clock dates Hotel a week ago and Train an hour later, so Train is the newest
        // viewed card.
        platform::FakeClock lastWeek(std::chrono::system_clock::now() - std::chrono::days(7));
        const platform::ScopedService<platform::Clock> clock(lastWeek);
        RecordViewedCard(wallet.layer, hotel);
        lastWeek.advance(std::chrono::hours(1));
        RecordViewedCard(wallet.layer, train);
    }
    const std::map<int, double> recorded = ViewedDates(wallet.layer);
    ASSERT_EQ(recorded.size(), 2u);

    // Tells the agent which card to click with the mouse.
    m_programs.Insert(QStringLiteral("VESSIK_AGENT_CARD"), QStringLiteral("Hotel"));
    const AgentReport first = Run(QStringLiteral("click-card"), {wallet.Path()});
    EXPECT_EQ(first.values.value(QStringLiteral("settled")), QStringLiteral("1"));
    // At the start no details are shown and nothing is selected.
    EXPECT_EQ(first.values.value(QStringLiteral("start-details")), QString());
    EXPECT_EQ(first.values.value(QStringLiteral("start-selected")), QStringLiteral("0"));
    EXPECT_EQ(first.values.value(QStringLiteral("clicked-details")), QStringLiteral("Hotel"));
    EXPECT_EQ(first.values.value(QStringLiteral("clicked-selected")), QStringLiteral("1"));
    const std::map<int, double> clicked = ViewedDates(wallet.layer);
    ASSERT_EQ(clicked.size(), 2u);
    // Only the clicked card gets a newer viewed date.
    EXPECT_GT(clicked.at(hotel), recorded.at(hotel));
    // Train leads the recent list, yet showing the list must not record it as viewed.
    EXPECT_EQ(clicked.at(train), recorded.at(train)) << "the newest card was recorded unseen";

    // Started again on the last wallet: the clicked card now leads the list.
    const AgentReport second = Run(QStringLiteral("idle-start"), {});
    EXPECT_EQ(second.values.value(QStringLiteral("settled")), QStringLiteral("1"));
    EXPECT_EQ(second.values.value(QStringLiteral("start-details")), QString());
    EXPECT_EQ(second.values.value(QStringLiteral("start-selected")), QStringLiteral("0"));
    // An idle start on the last wallet leaves every viewed date as the first run left it.
    EXPECT_EQ(ViewedDates(wallet.layer), clicked);
}

} // namespace
