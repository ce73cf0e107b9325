/*
 * Tests of the device application object run inside the test process: the first-start flow in each
 * screen profile, which wallet opens at start, the edition hooks that last only as long as the
 * application, early exits, reopening the current wallet under other path spellings, emptying the
 * clipboard on a wallet change, the search for a running copy, and the instance name. Dialog
 * answers are queued with m_dialogs.Then or ThenCancel before the call that shows those dialogs,
 * and save-file answers come from m_prompts. Stored settings are checked by loading a fresh
 * CAppSettings once the object that changed them has gone.
 */
#include "DeviceTestSupport.h"
#include "DlgListView.h"
#include "DlgTreeView.h"
#include "platform/SingleInstance.h"
#include "platform/UniqueFd.h"
#include "walletui/AppSettings.h"
#include "walletui/CustomTreeCtrl.h"
#include "walletui/DlgPassword2.h"
#include "walletui/DlgPasswordType.h"
#include "walletui/DlgStartup.h"
#include "walletui/ItemClipboard.h"
#include "walletui/ItemData.h"

#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <vector>

namespace {

// Texts of the root's direct children in tree order; an empty list when the tree has no root item,
// because the null check is part of the loop condition.
QStringList TopLevelCategories(CMainFrame& frame)
{
    QStringList names;
    const QTreeWidgetItem* root = frame.TreeView().Tree().RootItem();
    for (int i = 0; root != nullptr && i < root->childCount(); ++i) {
        names << root->child(i)->text(0);
    }
    return names;
}

TEST_P(DeviceProfileTest, AFirstStartCreatesAWalletWithAPinAndShowsItsCategoriesInTheTree)
{
    const QString path = m_folder.filePath(QStringLiteral("First.vk2"));
    // Answers queued in the order the flow reaches them: the startup dialog, the save location,
    // the numeric password type, then the same PIN typed into two CDlgPassword2 dialogs.
    m_dialogs.Then<CDlgStartup>([](CDlgStartup& dialog) { PressDone(dialog); });
    m_prompts.answerSaveFile(path);
    m_dialogs.Then<CDlgPasswordType>([](CDlgPasswordType& dialog) {
        FindControl<QRadioButton>(&dialog, DlgPasswordTypeControl::DeviceNumeric)->setChecked(true);
        PressDone(dialog);
    });
    m_dialogs.Then<CDlgPassword2>(TypePassword(QStringLiteral("2468")));
    m_dialogs.Then<CDlgPassword2>(TypePassword(QStringLiteral("2468")));

    // The application takes the profile of this run, so the window size below must match that
    // profile's screen.
    CVessikApp app(CurrentProfile());
    ASSERT_TRUE(app.InitInstance({QStringLiteral("vessik-pocket")}));
    CMainFrame& frame = *app.MainFrame();
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.size(), CurrentProfile().screen);
    EXPECT_EQ(frame.ActiveView(), &frame.TreeView());
    EXPECT_EQ(TopLevelCategories(frame),
              (QStringList{QStringLiteral("Business"), QStringLiteral("Personal")}));
    EXPECT_EQ(WalletPathOf(CurrentWallet()), path);
    EXPECT_EQ(CurrentWallet()->GetPasswordType(), CDataLayer::PasswordNumeric);
    // The dialogs of the flow covered the phone window.
    EXPECT_EQ(m_dialogs.Shown().size(), 4);
}

// Each profile test runs twice, once with the "qvga" profile and once with "vga".
INSTANTIATE_TEST_SUITE_P(Profiles, DeviceProfileTest, ::testing::Values("qvga", "vga"));

class VessikAppTest : public DeviceProgramTest
{
};

TEST_F(VessikAppTest, TheCommandLineWalletWinsOverTheLastOne)
{
    TestWalletFile named;
    named.AddCategory(QStringLiteral("Travel"));
    TestWalletFile last;
    last.AddCategory(QStringLiteral("Elsewhere"));
    {
        CAppSettings stored(Edition::Device);
        stored.Load();
        stored.DbPath = last.Path();
    }
    {
        CVessikApp app;
        ASSERT_TRUE(StartOn(app, named.Path()));
        EXPECT_EQ(WalletPathOf(CurrentWallet()), named.Path());
        EXPECT_EQ(TopLevelCategories(*app.MainFrame()), QStringList{QStringLiteral("Travel")});
    }
    CAppSettings stored(Edition::Device);
    stored.Load();
    EXPECT_EQ(stored.DbPath, named.Path());
}

TEST_F(VessikAppTest, TheApplicationInstallsItsShellAndEditionForItsLifeOnly)
{
    TestWalletFile wallet;
    {
        CVessikApp app;
        ASSERT_TRUE(StartOn(app, wallet.Path()));
        CMainFrame& frame = *app.MainFrame();
        // While the application lives, the device and generic hooks are the frame itself, while
        // the desktop hooks stay at their default.
        EXPECT_EQ(&DeviceEditionHooks::current(), static_cast<DeviceEditionHooks*>(&frame));
        EXPECT_EQ(&EditionHooks::current(), static_cast<EditionHooks*>(&frame));
        EXPECT_EQ(&DesktopEditionHooks::current(), &DesktopEditionHooks::defaultInstance());
        EXPECT_EQ(&EditionState::current(), &app.Services().EditionAndFonts());
        EXPECT_EQ(CurrentEdition(), Edition::Device);
    }
    // Once the application has gone, every hook and the edition state are back at their defaults.
    EXPECT_EQ(&DeviceEditionHooks::current(), &DeviceEditionHooks::defaultInstance());
    EXPECT_EQ(&EditionHooks::current(), &EditionHooks::defaultInstance());
    EXPECT_EQ(&EditionState::current(), &EditionState::defaultInstance());
}

TEST_F(VessikAppTest, WithoutTheIconLibraryTheProgramEndsSilently)
{
    QTemporaryDir emptyFolder;
    // An empty folder is installed as the program folder for the rest of the test, so the icon
    // library cannot be found there.
    platform::ProgramFolder folder(emptyFolder.path());
    platform::ScopedService<platform::ProgramFolder> installed(folder);
    {
        CVessikApp app;
        app.Settings().MaxRecentCards = 7;
        EXPECT_FALSE(app.InitInstance({QStringLiteral("vessik-pocket")}));
        // This start fails before any frame exists, unlike a cancelled startup dialog, which
        // leaves a hidden frame.
        EXPECT_EQ(app.MainFrame(), nullptr);
    }
    EXPECT_TRUE(m_prompts.records().empty());
    EXPECT_TRUE(m_dialogs.Shown().isEmpty());
    // The settings are still written when the application object goes.
    CAppSettings stored(Edition::Device);
    stored.Load();
    EXPECT_EQ(stored.MaxRecentCards, 7);
}

TEST_F(VessikAppTest, GivingUpAtTheStartEndsTheProgram)
{
    // Cancelling the first dialog makes InitInstance return false after the frame was made; the
    // frame stays hidden and no wallet is open.
    m_dialogs.ThenCancel<CDlgStartup>();
    CVessikApp app;
    EXPECT_FALSE(app.InitInstance({QStringLiteral("vessik-pocket")}));
    ASSERT_NE(app.MainFrame(), nullptr);
    EXPECT_FALSE(app.MainFrame()->isVisible());
    EXPECT_EQ(CurrentWallet(), nullptr);
}

TEST_F(VessikAppTest, OpeningTheCurrentWalletAgainDoesNothingHoweverThePathSpellsIt)
{
    TestWalletFile wallet;
    const QString path = wallet.Path();
    const QString folder = QFileInfo(path).absolutePath();
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("sub")));
    const QString link = folder + QStringLiteral("/link.vk2");
    ASSERT_TRUE(QFile::link(path, link));
    const QString otherCase = folder + QStringLiteral("/WALLET.VK2");
    ASSERT_TRUE(QFile::copy(path, otherCase));
    // A spelling of a wallet path and whether it names a file other than the open one.
    struct Case
    {
        QString spelling;
        bool opensAnother;
    };
    const Case cases[] = {
        {path, false},
        {folder + QStringLiteral("/sub/../wallet.vk2"), false},
        {link, false},
        // Another file on this system, though only the letter case differs.
        {otherCase, true},
    };
    CVessikApp app;
    ASSERT_TRUE(StartOn(app, path));
    const CDataLayer* current = CurrentWallet();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spelling.toStdString());
        // Only another file asks for its password; cancelling that dialog keeps the current
        // wallet, so the count grows by exactly one for that case and by none for the others.
        if (c.opensAnother) {
            m_dialogs.ThenCancel<CPasswordDialog>();
        }
        const qsizetype shownBefore = m_dialogs.Shown().size();
        app.OpenDocumentFile(c.spelling);
        EXPECT_EQ(CurrentWallet(), current);
        EXPECT_EQ(m_dialogs.Shown().size() - shownBefore, c.opensAnother ? 1 : 0);
    }
}

TEST_F(VessikAppTest, AnotherWalletEmptiesTheItemClipboard)
{
    TestWalletFile first;
    const int category = first.AddCategory(QStringLiteral("Travel"));
    const int card = first.AddCard(QStringLiteral("Hotel"), category);
    TestWalletFile second;
    CVessikApp app;
    ASSERT_TRUE(StartOn(app, first.Path()));
    // A card is copied first so that the test can see the clipboard emptied when the second wallet
    // opens.
    ASSERT_TRUE(
        app.Clipboard().SetItem(CItemData::TypeCard, card, category, CItemClipboard::ModeCopy));
    m_dialogs.Then<CPasswordDialog>(TypePassword(QStringLiteral("secret")));
    app.OpenDocumentFile(second.Path());
    EXPECT_EQ(WalletPathOf(CurrentWallet()), second.Path());
    EXPECT_EQ(app.Clipboard().GetMode(), CItemClipboard::ModeEmpty);
}

TEST_F(VessikAppTest, ASecondCopyLooksFortyTimesForTheFirstThenStartsNormally)
{
    // A live copy holds the name's lock, as a running program does, but shows no window that
    // could come forward. The lock file may be left from an earlier copy: only the lock counts.
    const platform::SingleInstance probe(
        CVessikApp::BuildInstanceName(QApplication::applicationFilePath()),
        QLatin1String(CVessikApp::kActivationMessage));
    // The probe only supplies the lock file's path; this descriptor takes the exclusive lock on
    // that file, as a running copy would.
    const platform::UniqueFd held(::open(QFile::encodeName(probe.lockFilePath()).constData(),
                                         O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_TRUE(held.isValid());
    // LOCK_NB makes flock fail at once instead of waiting if another process already holds the
    // lock.
    ASSERT_EQ(::flock(held.get(), LOCK_EX | LOCK_NB), 0);

    TestWalletFile wallet;
    CVessikApp app;
    std::vector<std::chrono::milliseconds> waits;
    // Each wait of the search goes to this recorder instead of pausing, so the test counts the
    // attempts without waiting through them.
    app.SetSearchWait([&waits](std::chrono::milliseconds wait) { waits.push_back(wait); });
    ASSERT_TRUE(StartOn(app, wallet.Path()));
    // Forty waits are recorded, the first of them 250 ms, and no copy answered, so the program
    // went on and showed its own window.
    EXPECT_EQ(waits.size(), 40u);
    EXPECT_EQ(waits.front(), std::chrono::milliseconds(250));
    EXPECT_TRUE(app.MainFrame()->isVisible());
}

TEST(InstanceNameTest, BackslashesBecomeSlashes)
{
    // Each backslash becomes a slash; a path that already uses slashes comes back unchanged.
    EXPECT_EQ(CVessikApp::BuildInstanceName(QStringLiteral("\\Program Files\\Vessik\\a.exe")),
              QStringLiteral("/Program Files/Vessik/a.exe"));
    EXPECT_EQ(CVessikApp::BuildInstanceName(QStringLiteral("/opt/vessik/bin/vessik-pocket")),
              QStringLiteral("/opt/vessik/bin/vessik-pocket"));
}

} // namespace
