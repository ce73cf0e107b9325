/*
 * Tests the wizard's pages one step at a time through WizardTest's helpers (Open, ToDevicePage,
 * ToFolderPage, Next, Back, Page) and the scripted prompts, whose recorded Messages() are compared
 * with the wizard's texts. WizardFlowTest covers both roads, moving into the synchronized folder
 * and its subfolders, and each way a move can fail. FailingFileOperations, installed as the
 * FileOperations service, injects errors into the move. ChildProcess runs a helper program that
 * leaves databases mid-write or copies mid-move, and CheckDatabase reads those back through
 * SQLite. WizardListsTest seeds no partnership of its own and checks the two lists.
 */
#include "DlgFolder.h"
#include "FileOperations.h"
#include "PalvaneText.h"
#include "RichDocuments.h"
#include "WizardControls.h"
#include "WizardTestSupport.h"
#include "testsupport/ModalDialogScript.h"
#include "testsupport/ProgramEnd.h"
#include "walletui/ControlIds.h"

#include <QComboBox>
#include <QDateTime>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <cerrno>
#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>

using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

namespace {

// Hidden and system entries are included, so dot-named temporary copies left in a folder are
// counted too.
QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// The test's other process, which a test kills while it is mid-change.
class ChildProcess
{
public:
    // Starts the child and waits until it says it is ready to be killed; commands that finish
    // by themselves are waited for.
    explicit ChildProcess(const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child runs with crash reporting added to the test's own environment.
        testsupport::ReportCrashes(environment);
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(PALVANE_CHILD), arguments);
        EXPECT_TRUE(m_process.waitForStarted(30000));
        // "create" finishes by itself. Its exit code must be 0, and its error output is shown if
        // not.
        if (arguments.constFirst() == u"create") {
            EXPECT_TRUE(m_process.waitForFinished(60000));
            EXPECT_EQ(m_process.exitCode(), 0) << m_process.readAllStandardError().toStdString();
            return;
        }
        // Other commands keep running. Output is read until "ready" appears, with each wait
        // limited to 60000. On a timeout the failure is recorded and the constructor returns with
        // the child still running.
        while (!m_process.readAllStandardOutput().contains("ready")) {
            if (!m_process.waitForReadyRead(60000)) {
                ADD_FAILURE() << "the child never got ready: "
                              << m_process.readAllStandardError().toStdString();
                return;
            }
        }
    }
    // A temporary ChildProcess is killed at the end of its statement. A finished "create" is left
    // as it is.
    ~ChildProcess() { Kill(); }

    void Kill()
    {
        // Kill does nothing once the process has ended, so calling it and then destroying the
        // object is harmless.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(60000);
        }
    }

private:
    QProcess m_process;
};

// A database whose committed rows all read "a", then a writer killed in the middle of changing
// them: a hot journal lies beside it.
void MakeWalletLeftMidWrite(const QString& path)
{
    // Starts from no file at the path.
    QFile::remove(path);
    ChildProcess(QStringList{QStringLiteral("create"), path});
    // The holding child is killed only after it reports ready, so its change is left half written
    // beside the database.
    ChildProcess(QStringList{QStringLiteral("hold"), path}).Kill();
    ASSERT_TRUE(QFile::exists(path + "-journal"));
}

// What the database engine finds in the file, the journal beside it rolled back first: the
// integrity check's answer and whether every row still reads "a".
struct DatabaseCheck
{
    // Empty when the database could not be opened or the check returned no row.
    QString integrity;
    bool committedState = false;
};

DatabaseCheck CheckDatabase(const QString& path)
{
    DatabaseCheck check;
    sqlite3* db = nullptr;
    // Opened read-write, because rolling back a hot journal writes the database file.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // The first row of integrity_check reads "ok" for a sound database.
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            check.integrity =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        sqlite3_finalize(statement);
        // True only when the table has rows and every row's text is 2000 "a" characters, since
        // SQLite's printf repeats a %c by its precision. An empty table yields 0, so a database
        // that lost its rows fails.
        if (sqlite3_prepare_v2(db,
                               "SELECT count(*) > 0 AND count(*) = sum(text = printf('%.2000c', "
                               "'a')) FROM rows;",
                               -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            check.committedState = sqlite3_column_int(statement, 0) == 1;
        }
        sqlite3_finalize(statement);
    }
    // Closed even after a failed open, which can still hand back a handle. Closing a null handle
    // is a no-op.
    sqlite3_close(db);
    return check;
}

class WizardFlowTest : public WizardTest
{
protected:
    void SetUp() override
    {
        // Every flow test starts with one file-sync partnership over m_sync.
        SeededRegistry::AddSynchronized(QStringLiteral("1"), QStringLiteral("Pocket"), m_sync);
    }

    QComboBox* Subfolders() const
    {
        return Control<QComboBox>(CurrentPage(), DlgCEFolderControl::Subfolders);
    }

    // findData matches the item data, which holds the subfolder's name. The root entry shows
    // "<None>" but carries no data, so a real subfolder named "<None>" is chosen, not the root.
    void ChooseSubfolder(const QString& name)
    {
        QComboBox* combo = Subfolders();
        const int index = combo->findData(name);
        ASSERT_GE(index, 0) << name.toStdString();
        combo->setCurrentIndex(index);
    }

    // Presses New... and types name into the subfolder dialog.
    void NewSubfolder(const QString& name)
    {
        // The handler is queued before the click, because New... opens the dialog modally and the
        // click returns only after the dialog closes.
        m_dialogs.Then<CDlgFolder>([name](CDlgFolder& dialog) {
            auto* edit = Control<QLineEdit>(&dialog, DlgFolderControl::Name);
            edit->setText(name);
            QTest::mouseClick(Control<QPushButton>(&dialog, IDOK), Qt::LeftButton);
        });
        QTest::mouseClick(Control<QPushButton>(CurrentPage(), DlgCEFolderControl::NewSubfolder),
                          Qt::LeftButton);
    }

    // The message the device page refuses a partnership synchronizing folder with; the page
    // stays and the wallet is not moved.
    QString RefusedPartnershipFolder(const QString& folder)
    {
        // Uses SetUp's partnership id, so this rewrites that partnership's Briefcase Path to the
        // folder under test.
        SeededRegistry::Add({.id = QStringLiteral("1"),
                             .displayName = QStringLiteral("Pocket"),
                             .briefcasePath = folder,
                             .disabled = quint32{0}});
        ToDevicePage(m_wallet);
        // Exactly one new message must follow the Next; its text is returned for the caller to
        // compare.
        const size_t before = Messages().size();
        // The answer is queued before Next, which shows the message.
        m_prompts.answerMessage(PromptAnswer::Ok);
        Next();
        EXPECT_EQ(Page(), IDD_CEPARTNERS) << folder.toStdString();
        EXPECT_EQ(ReadFile(m_wallet), QByteArray("mine"));
        if (Messages().size() != before + 1) {
            ADD_FAILURE() << "no message for " << folder.toStdString();
            return {};
        }
        return Messages().back().text;
    }

    // The finish page after a move to destination.
    void ExpectMovedTo(const QString& destination)
    {
        EXPECT_EQ(Page(), IDD_FINISH);
        EXPECT_EQ(m_state.result, WizardWalletMoved);
        EXPECT_EQ(m_state.walletPath, destination);
        EXPECT_EQ(ReadFile(destination), QByteArray("mine"));
        EXPECT_FALSE(QFile::exists(m_wallet));
        EXPECT_EQ(Control<QLabel>(CurrentPage(), DlgFinishControl::ClosingText)->text(),
                  LoadPalvaneText(IDS_FINISH_MOVED));
        // Once the file has moved, Back is disabled, so the move cannot be walked back over.
        EXPECT_FALSE(IsEnabled(QWizard::BackButton));
        EXPECT_TRUE(IsEnabled(QWizard::FinishButton));
    }

    ModalDialogScript m_dialogs;
};

TEST_F(WizardFlowTest, NextAndBackFollowTheChosenRoad)
{
    Open(m_wallet);
    EXPECT_EQ(m_sheet->windowTitle(), QStringLiteral("Wallet Synchronization Wizard"));
    EXPECT_EQ(Page(), IDD_WELCOME);
    EXPECT_FALSE(IsEnabled(QWizard::BackButton));
    Next();
    EXPECT_EQ(Page(), IDD_ACTION);
    // The setup road is the action page's default choice.
    EXPECT_TRUE(Control<QRadioButton>(CurrentPage(), DlgActionControl::Setup)->isChecked());
    EXPECT_EQ(CurrentPage()->title(), LoadPalvaneText(IDS_ACTION_TITLE));
    EXPECT_EQ(CurrentPage()->subTitle(), LoadPalvaneText(IDS_ACTION_SUBTITLE));
    Next();
    EXPECT_EQ(Page(), IDD_CEPARTNERS);
    Back();
    EXPECT_EQ(Page(), IDD_ACTION);
    // Choosing the other road makes Next lead to the list of synchronized wallets instead of the
    // device page.
    QTest::mouseClick(Control<QRadioButton>(CurrentPage(), DlgActionControl::OpenOther),
                      Qt::LeftButton);
    Next();
    EXPECT_EQ(Page(), IDD_CURRENTDOCS);
    Back();
    // Two Backs walk from the wallet list past the action page to the welcome page. Walking back
    // sets no result.
    Back();
    EXPECT_EQ(Page(), IDD_WELCOME);
    EXPECT_EQ(m_state.result, WizardWalletUnchanged);
}

// The sheet keeps the width it opened with on every page of either road, so that its
// buttons stay where the user found them.
TEST_F(WizardFlowTest, TheSheetKeepsOneWidthPageByPage)
{
    // Long names in the device list and folder label test whether a page widens the sheet.
    SeededRegistry::AddSynchronized(QStringLiteral("2"),
                                    QStringLiteral("A partnership with a rather long display name"),
                                    QStringLiteral("\\Partnership folder with a long name"));
    Open(m_wallet);
    // Lets the opening layout settle before the reference width is taken.
    QApplication::processEvents();
    const int width = m_sheet->width();
    const auto expectSameWidth = [&] {
        QApplication::processEvents();
        EXPECT_EQ(m_sheet->width(), width) << "page " << Page();
    };
    Next();
    expectSameWidth();
    Next();
    ASSERT_EQ(Page(), IDD_CEPARTNERS);
    expectSameWidth();
    Next();
    ASSERT_EQ(Page(), IDD_CEFOLDER);
    expectSameWidth();
    // Back twice returns to the action page, to take the other road.
    Back();
    Back();
    QTest::mouseClick(Control<QRadioButton>(CurrentPage(), DlgActionControl::OpenOther),
                      Qt::LeftButton);
    Next();
    ASSERT_EQ(Page(), IDD_CURRENTDOCS);
    expectSameWidth();
}

TEST_F(WizardFlowTest, TheActionPageTellsWhetherTheWalletIsSynchronized)
{
    const QString synced = WriteFile(m_sync + "/Synced.vk2");
    const struct
    {
        QString wallet;
        QString status;
    } cases[] = {
        {synced, QStringLiteral("This wallet is synchronized with Pocket")},
        {m_wallet, LoadPalvaneText(IDS_STATUS_NOT_SYNCED)},
    };
    for (const auto& c : cases) {
        Open(c.wallet);
        Next();
        EXPECT_EQ(Control<QLabel>(CurrentPage(), DlgActionControl::Status)->text(), c.status);
        EXPECT_EQ(Control<QLabel>(CurrentPage(), DlgActionControl::WalletPath)->text(), c.wallet);
    }
}

TEST_F(WizardFlowTest, TheWalletMovesIntoTheSynchronizedFolder)
{
    ToFolderPage(m_wallet);
    // The folder page shows the partnership's folder, with the root entry chosen by default.
    EXPECT_EQ(Control<QLabel>(CurrentPage(), DlgCEFolderControl::Folder)->text(), m_sync);
    EXPECT_EQ(Subfolders()->currentText(), QStringLiteral("<None>"));
    EXPECT_TRUE(IsEnabled(QWizard::BackButton));
    Next();
    ExpectMovedTo(m_sync + "/Wallet.vk2");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(WizardFlowTest, TheWalletMovesIntoANewSubfolder)
{
    // An existing subfolder, so the list holds the root entry, Older and the new Work: three
    // items.
    QDir().mkpath(m_sync + "/Older");
    ToFolderPage(m_wallet);
    // Leading and trailing spaces are trimmed from the typed name.
    NewSubfolder(QStringLiteral("  Work  "));
    EXPECT_EQ(Subfolders()->currentData().toString(), QStringLiteral("Work"));
    EXPECT_EQ(Subfolders()->count(), 3);
    // Focus moves to the list after the new subfolder is made. The check is waived when the sheet
    // is not the active window, where focus cannot be given.
    EXPECT_TRUE(Subfolders()->hasFocus() || !m_sheet->isActiveWindow());
    Next();
    ExpectMovedTo(m_sync + "/Work/Wallet.vk2");
}

TEST_F(WizardFlowTest, ASubfolderIsChosenByItsExactName)
{
    // Directory names that look like the root entry or sort before it. "!" sorts before "<", so
    // "!early" comes first.
    for (const char* name : {"notes", "<None>", "!early"}) {
        QDir().mkpath(m_sync + "/" + name);
    }
    ToFolderPage(m_wallet);
    EXPECT_EQ(Subfolders()->itemText(0), QStringLiteral("!early")) << "sorted before <None>";
    // "NOTES" can be made beside "notes" because names are compared with letter case.
    NewSubfolder(QStringLiteral("NOTES"));
    EXPECT_EQ(Subfolders()->currentData().toString(), QStringLiteral("NOTES"));

    const struct
    {
        QString subfolder;
        QString destination;
    } cases[] = {
        {QStringLiteral("!early"), m_sync + "/!early/Wallet.vk2"},
        {QStringLiteral("<None>"), m_sync + "/<None>/Wallet.vk2"},
        {QStringLiteral("NOTES"), m_sync + "/NOTES/Wallet.vk2"},
    };
    for (const auto& c : cases) {
        // Each case writes the wallet again, since the previous case moved it away.
        WriteFile(m_wallet, "mine");
        ToFolderPage(m_wallet);
        ChooseSubfolder(c.subfolder);
        Next();
        ExpectMovedTo(c.destination);
    }
    WriteFile(m_wallet, "mine");
    ToFolderPage(m_wallet);
    // The entry with no data is the root, so choosing it moves the wallet into the folder itself.
    Subfolders()->setCurrentIndex(Subfolders()->findData(QVariant()));
    EXPECT_EQ(Subfolders()->currentText(), QStringLiteral("<None>"));
    Next();
    ExpectMovedTo(m_sync + "/Wallet.vk2");
}

TEST_F(WizardFlowTest, ASubfolderNameThatWouldLeaveTheFolderIsRefused)
{
    QDir().mkpath(m_sync + "/Taken");
    // Names that are blank, point at the folder or its parent, contain a separator, already exist,
    // or are over-long.
    const QString names[] = {QStringLiteral("   "),   QStringLiteral("."),
                             QStringLiteral(".."),    QStringLiteral("../escape"),
                             QStringLiteral("a/b"),   QStringLiteral("a\\b"),
                             QStringLiteral("Taken"), QString(300, u'x')};
    ToFolderPage(m_wallet);
    for (const QString& name : names) {
        // Each refusal shows one message, so one answer is queued per name.
        m_prompts.answerMessage(PromptAnswer::Ok);
        NewSubfolder(name);
        ASSERT_FALSE(Messages().empty()) << name.toStdString();
        EXPECT_EQ(Messages().back().text, LoadPalvaneText(IDS_SUBFOLDER_FAILED));
        // Only the root entry and Taken remain in the list after each refusal.
        EXPECT_EQ(Subfolders()->count(), 2) << name.toStdString();
    }
    EXPECT_EQ(Messages().size(), std::size(names));
    // None of the names left anything in the folder.
    EXPECT_EQ(QDir(m_sync).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"Taken"});
    EXPECT_FALSE(QFile::exists(m_folder.filePath(QStringLiteral("escape"))));
}

TEST_F(WizardFlowTest, TheSubfolderDialogAsksForANameOfAtMost256Characters)
{
    CDlgFolder dialog;
    auto* ok = Control<QPushButton>(&dialog, IDOK);
    auto* edit = Control<QLineEdit>(&dialog, DlgFolderControl::Name);
    dialog.show();
    // OK stays disabled while the name is empty.
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClicks(edit, QStringLiteral("a"));
    EXPECT_TRUE(ok->isEnabled());
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClicks(edit, QString(300, u'n'));
    // Typing 300 characters leaves the name at kMaxNameLength, because the field accepts no more.
    EXPECT_EQ(dialog.Name().size(), CDlgFolder::kMaxNameLength);
}

TEST_F(WizardFlowTest, AWalletAlreadyInTheFolderIsNotMovedOntoItself)
{
    const QString inside = WriteFile(m_sync + "/Wallet.vk2", "mine");
    const QString linked = m_folder.filePath(QStringLiteral("linked"));
    // The second case reaches the same folder through a symbolic link, so the same-folder check
    // must resolve links.
    ASSERT_TRUE(QFile::link(m_sync, linked));
    for (const QString& wallet : {inside, linked + "/Wallet.vk2"}) {
        ToFolderPage(wallet);
        m_prompts.answerMessage(PromptAnswer::Ok);
        Next();
        // The page stays, and the file is neither moved nor overwritten.
        EXPECT_EQ(Page(), IDD_CEFOLDER) << wallet.toStdString();
        ASSERT_FALSE(Messages().empty());
        EXPECT_EQ(Messages().back().text, LoadPalvaneText(IDS_SAME_FOLDER));
        EXPECT_EQ(ReadFile(inside), QByteArray("mine"));
    }
    EXPECT_EQ(m_state.result, WizardWalletUnchanged);
}

TEST_F(WizardFlowTest, AnExistingFileIsReplacedOnlyWhenTheUserConfirms)
{
    const QString destination = WriteFile(m_sync + "/Wallet.vk2", "theirs");
    ToFolderPage(m_wallet);
    // The first attempt is declined; the replace question defaults to No.
    m_prompts.answerMessage(PromptAnswer::No);
    Next();
    EXPECT_EQ(Page(), IDD_CEFOLDER);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, LoadPalvaneText(IDS_CONFIRM_REPLACE));
    EXPECT_EQ(Messages()[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(Messages()[0].defaultAnswer, PromptAnswer::No);
    EXPECT_EQ(ReadFile(destination), QByteArray("theirs"));
    EXPECT_EQ(ReadFile(m_wallet), QByteArray("mine"));

    // Confirming on the second attempt replaces the destination.
    m_prompts.answerMessage(PromptAnswer::Yes);
    Next();
    ExpectMovedTo(destination);
    // Only the wallet is left in the folder, with no temporary copy beside it.
    EXPECT_EQ(FilesIn(m_sync), QStringList{"Wallet.vk2"});
}

// The system's file operations, with the failures a test asks for.
class FailingFileOperations : public FileOperations
{
public:
    // Takes the next queued error for each rename. A queued 0, or an empty queue, lets the rename
    // run on the system's operations.
    int Rename(const QString& from, const QString& to, bool replace) override
    {
        if (!renameErrors.empty()) {
            const int error = renameErrors.front();
            renameErrors.erase(renameErrors.begin());
            if (error != 0) {
                return error;
            }
        }
        return system.Rename(from, to, replace);
    }
    int Exchange(const QString& first, const QString& second) override
    {
        // Fails every exchange with exchangeError when it is set.
        return exchangeError != 0 ? exchangeError : system.Exchange(first, second);
    }
    int CopyToNewFile(const QString& from, const QString& to, platform::UniqueFd& held) override
    {
        return copyError != 0 ? copyError : system.CopyToNewFile(from, to, held);
    }
    int Remove(const QString& path) override
    {
        // Refuses with EPERM the removal of the one file set in unremovable.
        return path == unremovable ? EPERM : system.Remove(path);
    }
    int SyncFolder(const QString& folder) override { return system.SyncFolder(folder); }

    // The errors of the renames in order; 0 lets that rename run.
    std::vector<int> renameErrors;
    int exchangeError = 0;
    int copyError = 0;
    // A file that cannot be removed, as in a folder the user may not change.
    QString unremovable;
    // Each override forwards to this instance when it injects no error.
    FileOperations& system = FileOperations::defaultInstance();
};

// EXDEV from the first rename sends the move down the copy-across path. In "copy across not
// placed", the second rename, placing the copy, fails with EIO, so IDS_MOVE_FAILED shows. EINVAL
// from Exchange falls back to a rename over the destination: with no further error the move
// succeeds, while EIO from Exchange ends in IDS_REPLACE_FAILED.
TEST_F(WizardFlowTest, AFailedMoveLeavesEveryFileWhereItWas)
{
    const struct
    {
        const char* name;
        bool existing;
        std::vector<int> renameErrors;
        int exchangeError;
        int copyError;
        // True when the source cannot be removed after the copy.
        bool sourceStays;                     // the source cannot be removed
        std::optional<PalvaneTextId> message; // none: the move succeeds
    } cases[] = {
        {"replace refused", true, {EBUSY}, 0, 0, false, IDS_REPLACE_FAILED},
        {"move refused", false, {EACCES}, 0, 0, false, IDS_MOVE_FAILED},
        {"copy across not placed", false, {EXDEV, EIO}, 0, 0, false, IDS_MOVE_FAILED},
        {"copy across not swapped in", true, {EXDEV}, EIO, 0, false, IDS_REPLACE_FAILED},
        {"copy across not placed over", true, {EXDEV, EIO}, EINVAL, 0, false, IDS_REPLACE_FAILED},
        {"copy across failed", false, {EXDEV}, 0, ENOSPC, false, IDS_MOVE_FAILED},
        {"copied across", false, {EXDEV}, 0, 0, false, std::nullopt},
        {"copied across over", true, {EXDEV}, 0, 0, false, std::nullopt},
        {"copied across by rename over", true, {EXDEV}, EINVAL, 0, false, std::nullopt},
        {"copied across, source kept", false, {EXDEV}, 0, 0, true, IDS_MOVE_FAILED},
        {"copied across over, source kept", true, {EXDEV}, 0, 0, true, IDS_MOVE_FAILED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString destination = m_sync + "/Wallet.vk2";
        // Each case starts with no destination and a fresh wallet.
        QFile::remove(destination);
        WriteFile(m_wallet, "mine");
        if (c.existing) {
            WriteFile(destination, "theirs");
            // An existing destination first asks before replacing, and this case answers Yes.
            m_prompts.answerMessage(PromptAnswer::Yes);
        }
        if (c.message) {
            // Each failing case ends with one error message, answered Ok.
            m_prompts.answerMessage(PromptAnswer::Ok);
        }
        FailingFileOperations files;
        files.renameErrors = c.renameErrors;
        files.exchangeError = c.exchangeError;
        files.copyError = c.copyError;
        files.unremovable = c.sourceStays ? m_wallet : QString();
        // Resets the result, which an earlier case's successful move changed.
        m_state.result = WizardWalletUnchanged;
        // The failing operations are in force for this case only.
        const platform::ScopedService<FileOperations> installed(files);
        const std::size_t before = Messages().size();
        ToFolderPage(m_wallet);
        Next();
        if (c.message) {
            EXPECT_EQ(Page(), IDD_CEFOLDER);
            ASSERT_FALSE(Messages().empty());
            EXPECT_EQ(Messages().back().text, LoadPalvaneText(*c.message));
            EXPECT_EQ(ReadFile(m_wallet), QByteArray("mine"));
            // ReadFile gives empty bytes for a missing file, so this also checks that no
            // destination was created.
            EXPECT_EQ(ReadFile(destination), c.existing ? QByteArray("theirs") : QByteArray());
            EXPECT_EQ(m_state.result, WizardWalletUnchanged);
            EXPECT_EQ(m_state.walletPath, m_wallet);
        } else {
            ExpectMovedTo(destination);
            // On success, the only message is the replace question, and only when a destination
            // existed.
            EXPECT_EQ(Messages().size(), before + (c.existing ? 1 : 0));
        }
        // After any case the folder holds either the wallet or nothing, never a leftover copy.
        EXPECT_EQ(FilesIn(m_sync),
                  c.existing || !c.message ? QStringList{"Wallet.vk2"} : QStringList{})
            << "no copy is left behind";
    }
}

TEST_F(WizardFlowTest, ADestinationTooLongForTheCallersBufferIsRefused)
{
    // A 200-character subfolder and an 84-character file name make a destination too long for the
    // caller's buffer.
    const QString deep = m_sync + "/" + QString(200, u'd');
    QDir().mkpath(deep);
    const QString longWallet =
        WriteFile(m_folder.filePath(QStringLiteral("home/") + QString(80, u'w') + ".vk2"), "mine");
    ToFolderPage(longWallet);
    ChooseSubfolder(QString(200, u'd'));
    m_prompts.answerMessage(PromptAnswer::Ok);
    Next();
    // The destination is refused before anything moves: the page stays, and the wallet is where it
    // was.
    EXPECT_EQ(Page(), IDD_CEFOLDER);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, LoadPalvaneText(IDS_MOVE_FAILED));
    EXPECT_EQ(ReadFile(longWallet), QByteArray("mine"));
}

TEST_F(WizardFlowTest, AnotherSynchronizedWalletIsChosenButNotTheOpenOne)
{
    const QString open = WriteFile(m_sync + "/A-open.vk2");
    const QString other = WriteFile(m_sync + "/b/B-other.vk2");
    const QString linked = m_folder.filePath(QStringLiteral("linked"));
    // The second pass opens the same wallet through a symbolic link to the folder.
    ASSERT_TRUE(QFile::link(m_sync, linked));
    for (const QString& wallet : {open, linked + "/A-open.vk2"}) {
        Open(wallet);
        Next();
        QTest::mouseClick(Control<QRadioButton>(CurrentPage(), DlgActionControl::OpenOther),
                          Qt::LeftButton);
        Next();
        auto* list = Control<QTreeWidget>(CurrentPage(), ReportListPageControl::List);
        ASSERT_EQ(list->topLevelItemCount(), 2);
        // The open wallet sorts first and is preselected.
        EXPECT_EQ(list->currentItem()->text(0), QStringLiteral("A-open.vk2")) << "row 0";
        // The location column shows the folder holding the file, and the next column shows the
        // partnership's name.
        EXPECT_EQ(list->topLevelItem(1)->text(1), m_sync + "/b");
        EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("Pocket"));
        m_prompts.answerMessage(PromptAnswer::Ok);
        Next();
        EXPECT_EQ(Page(), IDD_CURRENTDOCS);
        ASSERT_FALSE(Messages().empty());
        // Choosing the open wallet shows an information message and keeps the page.
        EXPECT_EQ(Messages().back().text, LoadPalvaneText(IDS_ALREADY_OPEN));
        EXPECT_EQ(Messages().back().icon, PromptIcon::Information);
    }
    auto* list = Control<QTreeWidget>(CurrentPage(), ReportListPageControl::List);
    const QRect row = list->visualItemRect(list->topLevelItem(1));
    // Choosing the other row lets Next finish with that wallet.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    Next();
    EXPECT_EQ(Page(), IDD_FINISH);
    EXPECT_EQ(m_state.result, WizardWalletChosen);
    EXPECT_EQ(m_state.walletPath, other);
    EXPECT_EQ(Control<QLabel>(CurrentPage(), DlgFinishControl::ClosingText)->text(),
              LoadPalvaneText(IDS_FINISH_CHOSEN));
    EXPECT_TRUE(QFile::exists(open)) << "choosing moves nothing";
}

TEST_F(WizardFlowTest, AChosenWalletWhosePathDoesNotFitIsRefused)
{
    QString deep = m_sync;
    // Each pass adds 61 characters until the folder path reaches 300 or more.
    while (deep.size() < 300) {
        deep += u'/' + QString(60, u'p');
    }
    WriteFile(deep + "/far.vk2");
    Open(m_wallet);
    Next();
    QTest::mouseClick(Control<QRadioButton>(CurrentPage(), DlgActionControl::OpenOther),
                      Qt::LeftButton);
    Next();
    // The only listed wallet is the far one, so Next tries to choose it.
    m_prompts.answerMessage(PromptAnswer::Ok);
    Next();
    EXPECT_EQ(Page(), IDD_CURRENTDOCS);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, PathTooLongMessage());
    // The refused path leaves the state untouched.
    EXPECT_EQ(m_state.walletPath, m_wallet);
    EXPECT_EQ(m_state.result, WizardWalletUnchanged);
}

class WizardListsTest : public WizardTest
{
};

TEST_F(WizardListsTest, EmptyListsLeaveNextDisabled)
{
    // With no partnership, both the device list and the wallet list are empty, so Next stays
    // disabled on each.
    Open(m_wallet);
    Next();
    Next();
    EXPECT_EQ(Page(), IDD_CEPARTNERS);
    EXPECT_FALSE(IsEnabled(QWizard::NextButton));
    EXPECT_TRUE(IsEnabled(QWizard::BackButton));
    Back();
    QTest::mouseClick(Control<QRadioButton>(CurrentPage(), DlgActionControl::OpenOther),
                      Qt::LeftButton);
    Next();
    EXPECT_EQ(Page(), IDD_CURRENTDOCS);
    EXPECT_FALSE(IsEnabled(QWizard::NextButton));
}

TEST_F(WizardListsTest, TheDeviceListShowsEveryPartnershipSortedWithNextOnlyWhileOneIsChosen)
{
    SeededRegistry::AddSynchronized(QStringLiteral("1"), QStringLiteral("zeta"), m_sync);
    SeededRegistry::AddSynchronized(QStringLiteral("2"), QStringLiteral("Alpha"), m_sync,
                                    QStringLiteral("SmartPhone"));
    // This entry is not listed, so only the two synchronized partnerships appear.
    SeededRegistry::Add({.id = QStringLiteral("FFFFFFFF"), .displayName = QStringLiteral("Guest")});
    ToDevicePage(m_wallet);
    auto* list = Control<QTreeWidget>(CurrentPage(), ReportListPageControl::List);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Alpha"));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("Maker"));
    EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("SmartPhone"));
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("zeta"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("OEM (Manufacturer)"));
    // The first row is preselected, so Next starts enabled.
    EXPECT_TRUE(IsEnabled(QWizard::NextButton));
    list->clearSelection();
    // With no row selected, Next is disabled until one is clicked.
    EXPECT_FALSE(IsEnabled(QWizard::NextButton));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(1)).center());
    EXPECT_TRUE(IsEnabled(QWizard::NextButton));
}

TEST_F(WizardListsTest, APartnershipWithoutFileSyncLeadsToItsInstructions)
{
    const struct
    {
        // Device types are compared with letter case: only "SmartPhone" gets the smartphone
        // instructions.
        const char* type;
        int page;
    } cases[] = {
        {"SmartPhone", IDD_CEINSTR_SP},
        {"smartphone", IDD_CEINSTR},
        {"PocketPC", IDD_CEINSTR},
    };
    for (const auto& c : cases) {
        SeededRegistry::Add({.id = QStringLiteral("1"),
                             .displayName = QStringLiteral("Device"),
                             .deviceType = QString::fromLatin1(c.type),
                             .briefcasePath = m_sync,
                             .disabled = quint32{1}});
        ToDevicePage(m_wallet);
        Next();
        EXPECT_EQ(Page(), c.page) << c.type;
        EXPECT_EQ(CurrentPage()->title(), LoadPalvaneText(IDS_INSTR_TITLE));
        // The instructions page is a dead end: neither Next nor Finish is enabled.
        EXPECT_FALSE(IsEnabled(QWizard::NextButton)) << c.type;
        EXPECT_FALSE(IsEnabled(QWizard::FinishButton)) << c.type;
        Back();
        EXPECT_EQ(Page(), IDD_CEPARTNERS) << c.type;
    }
    // A partnership without file sync never sets the partnership folder.
    EXPECT_EQ(m_state.partnershipFolder, QString()) << "no folder of a partnership without sync";
}

TEST_F(WizardListsTest, TheSmartphoneInstructionsOpenTheirLinkThroughTheShell)
{
    SeededRegistry::Add({.id = QStringLiteral("1"),
                         .displayName = QStringLiteral("Phone"),
                         .deviceType = QStringLiteral("SmartPhone")});
    ToDevicePage(m_wallet);
    Next();
    ASSERT_EQ(Page(), IDD_CEINSTR_SP);
    auto* instructions = Control<RichDocumentView>(CurrentPage(), DlgCEInstrControl::Instructions);
    EXPECT_TRUE(instructions->isReadOnly());
    EXPECT_TRUE(instructions->toPlainText().contains(QStringLiteral("file sync utility")));
    instructions->setFocus();
    // Tab moves to the link, and Return opens it through the URL service the test records.
    QTest::keyClick(instructions, Qt::Key_Tab);
    QTest::keyClick(instructions, Qt::Key_Return);
    EXPECT_EQ(m_urls.opened(), QList<QUrl>{QUrl(SmartphoneInformationAddress())});
    // Following the link leaves the cursor at the start of the text.
    EXPECT_EQ(instructions->textCursor().position(), 0);
}

// Every column of both lists reads whole at the sheet's default size, and a wallet in a
// subfolder shows another location than one at the folder's root.
TEST_F(WizardListsTest, TheListsReadWholeAtTheDefaultSize)
{
    SeededRegistry::Add({.id = QStringLiteral("1"),
                         .displayName = QStringLiteral("Pocket PC of the household"),
                         .oemInfo = QStringLiteral("Maker Incorporated of Somewhere"),
                         .deviceType = QStringLiteral("PocketPC"),
                         .briefcasePath = m_sync,
                         .disabled = quint32{0}});
    WriteFile(m_sync + "/Wallet.vk2");
    // Two wallets with the same name, at the folder's root and in a subfolder, so only the
    // location column tells them apart.
    WriteFile(m_sync + "/Household accounts/Wallet.vk2");
    // Checks the device list on the setup road and the wallet list on the other road.
    for (const bool setup : {true, false}) {
        Open(m_wallet);
        Next();
        QTest::mouseClick(Control<QWidget>(CurrentPage(), setup ? DlgActionControl::Setup
                                                                : DlgActionControl::OpenOther),
                          Qt::LeftButton);
        Next();
        QApplication::processEvents();
        auto* list = Control<QTreeWidget>(CurrentPage(), ReportListPageControl::List);
        ASSERT_NE(list, nullptr);
        ASSERT_GT(list->topLevelItemCount(), 0);
        const QHeaderView* header = list->header();
        EXPECT_LE(header->length(), list->viewport()->width()) << "no horizontal scrolling";
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
        for (int column = 0; column < list->columnCount(); ++column) {
            // Each column is at least as wide as its caption needs.
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column))
                << "caption " << column;
            // A location longer than the column keeps its end (below).
            if (!setup && column == 1) {
                continue;
            }
            EXPECT_GE(header->sectionSize(column),
                      static_cast<const QAbstractItemView*>(list)->sizeHintForColumn(column))
                << "texts " << column;
        }
        if (!setup) {
            QStringList shown;
            const int room = header->sectionSize(1);
            for (int row = 0; row < list->topLevelItemCount(); ++row) {
                // Elides each location in the middle at the column's width. The two rows must
                // still differ, so each keeps its distinct end.
                shown << list->fontMetrics().elidedText(list->topLevelItem(row)->text(1),
                                                        Qt::ElideMiddle, room);
            }
            ASSERT_EQ(shown.size(), 2);
            EXPECT_NE(shown[0], shown[1]);
        }
    }
}

TEST_F(WizardListsTest, TheDocumentsTellWhatThePagesNeed)
{
    const struct
    {
        RichDocumentId id;
        const char* mustSay;
    } cases[] = {
        {IDR_OVERVIEW, "Pocket_PC My Documents"},
        {IDR_POCKETPC_INSTRUCTIONS, "Objects\\File"},
        {IDR_SMARTPHONE_INSTRUCTIONS, "duvessa"},
    };
    for (const auto& c : cases) {
        RichDocumentView view;
        LoadRtfResource(view, c.id);
        EXPECT_TRUE(view.toPlainText().contains(QString::fromLatin1(c.mustSay))) << c.id;
        // Nothing of the kind exists on this system.
        for (const char* absent : {"ActiveSync", "Start menu", "C:\\"}) {
            // The documents may mention none of these.
            EXPECT_FALSE(view.toPlainText().contains(QString::fromLatin1(absent))) << c.id;
        }
        // The documents' HTML asks for the Tahoma font.
        EXPECT_TRUE(view.toHtml().contains(QStringLiteral("Tahoma"))) << c.id;
    }
}

// A wallet is moved only whole: never away from the journal it needs, never onto a journal
// that would be rolled into it.
TEST_F(WizardFlowTest, AWalletLeftMidWriteIsMovedOnlyOnceItIsWhole)
{
    MakeWalletLeftMidWrite(m_wallet);
    ToFolderPage(m_wallet);
    m_prompts.answerMessage(PromptAnswer::Ok);
    Next();
    EXPECT_EQ(Page(), IDD_CEFOLDER);
    ASSERT_EQ(Messages().size(), 1u);
    // A hot journal beside the wallet blocks the move, with a notice.
    EXPECT_EQ(Messages()[0].text, WizardNoticeText(WizardNotice::WalletMidWrite));
    EXPECT_TRUE(QFile::exists(m_wallet + "-journal"));
    // Nothing reached the synchronized folder.
    EXPECT_EQ(FilesIn(m_sync), QStringList{});

    // Opened once, the wallet is whole again and moves.
    const DatabaseCheck recovered = CheckDatabase(m_wallet);
    EXPECT_EQ(recovered.integrity, QStringLiteral("ok"));
    EXPECT_TRUE(recovered.committedState);
    Next();
    EXPECT_EQ(Page(), IDD_FINISH);
    const DatabaseCheck moved = CheckDatabase(m_sync + "/Wallet.vk2");
    EXPECT_EQ(moved.integrity, QStringLiteral("ok"));
    EXPECT_TRUE(moved.committedState);
    EXPECT_FALSE(QFile::exists(m_wallet));
}

TEST_F(WizardFlowTest, NoWalletIsMovedOntoAStaleJournal)
{
    const QString destination = m_sync + "/Wallet.vk2";
    MakeWalletLeftMidWrite(destination);
    // The wallet is replaced by a real database, so its bytes can be compared afterwards.
    ASSERT_TRUE(QFile::remove(m_wallet));
    ChildProcess(QStringList{QStringLiteral("create"), m_wallet});
    const QByteArray wallet = ReadFile(m_wallet);

    ToFolderPage(m_wallet);
    // Yes confirms replacing the existing destination; Ok answers the notice that follows.
    m_prompts.answerMessage(PromptAnswer::Yes);
    m_prompts.answerMessage(PromptAnswer::Ok);
    Next();
    EXPECT_EQ(Page(), IDD_CEFOLDER);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1].text, WizardNoticeText(WizardNotice::DestinationMidWrite));
    EXPECT_EQ(ReadFile(m_wallet), wallet);
    // The stale journal stays, and the destination still rolls back to its committed rows.
    EXPECT_TRUE(QFile::exists(destination + "-journal"));
    const DatabaseCheck left = CheckDatabase(destination);
    EXPECT_EQ(left.integrity, QStringLiteral("ok"));
    EXPECT_TRUE(left.committedState);
}

// A copy to another file system is the same wallet: a sync partner comparing times sees no
// change.
TEST_F(WizardFlowTest, AMoveToAnotherFileSystemKeepsTheModificationTime)
{
    // A folder under /dev/shm, usually a memory file system separate from the test's temporary
    // folder.
    QTemporaryDir otherFileSystem(QStringLiteral("/dev/shm/palvane-XXXXXX"));
    struct stat here
    {
    };
    struct stat there
    {
    };
    // The test is skipped unless the two folders really lie on different devices.
    if (!otherFileSystem.isValid() ||
        ::stat(QFile::encodeName(m_folder.path()).constData(), &here) != 0 ||
        ::stat(QFile::encodeName(otherFileSystem.path()).constData(), &there) != 0 ||
        here.st_dev == there.st_dev) {
        GTEST_SKIP() << "no second file system";
    }
    SeededRegistry::Add({.id = QStringLiteral("1"),
                         .displayName = QStringLiteral("Pocket"),
                         .briefcasePath = otherFileSystem.path(),
                         .disabled = quint32{0}});
    // A time well in the past, so keeping the time is not confused with the copy's own moment.
    const QDateTime lastChange = QDateTime::currentDateTimeUtc().addDays(-30);
    {
        QFile file(m_wallet);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(lastChange, QFileDevice::FileModificationTime));
    }
    ToFolderPage(m_wallet);
    Next();
    const QString destination = otherFileSystem.filePath(QStringLiteral("Wallet.vk2"));
    ExpectMovedTo(destination);
    // Compared in milliseconds, as QDateTime reports them.
    EXPECT_EQ(QFileInfo(destination).lastModified().toMSecsSinceEpoch(),
              lastChange.toMSecsSinceEpoch());
    EXPECT_EQ(FilesIn(otherFileSystem.path()), QStringList{"Wallet.vk2"});
}

TEST_F(WizardFlowTest, CopiesLeftByAKilledMoveAreRemovedButNotThoseOfAMoveStillRunning)
{
    QDir().mkpath(m_sync + "/Sub");
    const QString running = m_sync + "/.Wallet.vk2.moving-111";
    const QString killed = m_sync + "/Sub/.Wallet.vk2.moving-222";
    const QString kept[] = {WriteFile(m_sync + "/.notes.moving-away"),
                            WriteFile(m_sync + "/Other.vk2")};
    // A child copying into a temporary name, still running and holding it.
    ChildProcess runningMove(QStringList{QStringLiteral("copy"), m_wallet, running});
    // A second copy whose child is killed, leaving an abandoned copy in a subfolder.
    ChildProcess(QStringList{QStringLiteral("copy"), m_wallet, killed}).Kill();
    ASSERT_TRUE(QFile::exists(killed));

    // Showing the folder page removes abandoned copies, including those in subfolders.
    ToFolderPage(m_wallet);
    EXPECT_FALSE(QFile::exists(killed));
    EXPECT_TRUE(QFile::exists(running)) << "its move still holds it";

    // Once its process ends, the second showing of the page removes that copy too.
    runningMove.Kill();
    ToFolderPage(m_wallet);
    EXPECT_FALSE(QFile::exists(running));
    // Files that are not the wizard's copies stay.
    for (const QString& path : kept) {
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    }
}

// The partnership names its folder before anything made it: the README's first run. Showing
// the folder page makes nothing; the folder comes with the wallet or a new subfolder.
TEST_F(WizardFlowTest, ThePartnershipsFolderIsMadeWithItsParentsWhenMissing)
{
    SeededRegistry::Add({.id = QStringLiteral("1"),
                         .displayName = QStringLiteral("Pocket"),
                         .briefcasePath = QStringLiteral("\\Pocket_PC My Documents\\Phone"),
                         .disabled = quint32{0}});
    // The documents folder and everything under it are removed, so nothing of the partnership's
    // path exists.
    QDir(m_registry.DocumentsFolder()).removeRecursively();
    const QString folder = m_registry.DocumentsFolder() + "/Pocket_PC My Documents/Phone";

    ToFolderPage(m_wallet);
    // Showing the page creates no folder: the partnership folder's parent is still missing.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(folder).absolutePath())) << "nothing is made yet";
    Next();
    // The move creates the missing folders along with the wallet.
    ExpectMovedTo(folder + "/Wallet.vk2");
}

TEST_F(WizardFlowTest, ANewSubfolderIsMadeWithTheMissingPartnershipsFolder)
{
    SeededRegistry::Add({.id = QStringLiteral("1"),
                         .displayName = QStringLiteral("Pocket"),
                         .briefcasePath = QStringLiteral("\\Pocket_PC My Documents"),
                         .disabled = quint32{0}});
    QDir(m_registry.DocumentsFolder()).removeRecursively();
    const QString folder = m_registry.DocumentsFolder() + "/Pocket_PC My Documents";

    ToFolderPage(m_wallet);
    // A new subfolder is made along with the missing partnership folder, without a message.
    NewSubfolder(QStringLiteral("Work"));
    EXPECT_TRUE(Messages().empty());
    m_prompts.answerMessage(PromptAnswer::Ok);
    // A second New... with the same name is refused, because it now exists.
    NewSubfolder(QStringLiteral("Work"));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, LoadPalvaneText(IDS_SUBFOLDER_FAILED)) << "it exists already";
    ChooseSubfolder(QStringLiteral("Work"));
    Next();
    ExpectMovedTo(folder + "/Work/Wallet.vk2");
}

// A partnership whose folder the registry holds as a relative name: the wallet goes under the
// documents folder, stored by its absolute path, whatever folder the program runs in.
TEST_F(WizardFlowTest, ARelativePartnershipFolderLiesUnderTheDocumentsNotTheWorkingFolder)
{
    SeededRegistry::Add({.id = QStringLiteral("1"),
                         .displayName = QStringLiteral("Pocket"),
                         .briefcasePath = QStringLiteral("relsync"),
                         .disabled = quint32{0}});
    QTemporaryDir working;
    const QString started = QDir::currentPath();
    // The working folder is changed to show that the relative name is not resolved against it.
    ASSERT_TRUE(QDir::setCurrent(working.path()));

    ToFolderPage(m_wallet);
    Next();
    // Restored before the checks, so a failure does not leave the process in the temporary folder.
    EXPECT_TRUE(QDir::setCurrent(started));
    ExpectMovedTo(m_registry.DocumentsFolder() + "/relsync/Wallet.vk2");
    EXPECT_TRUE(QDir::isAbsolutePath(m_state.walletPath));
    // Nothing was made in the working folder.
    EXPECT_FALSE(QFileInfo::exists(working.filePath(QStringLiteral("relsync"))));
}

TEST_F(WizardFlowTest, APartnershipFolderThatNamesNoFolderHereIsRefusedWithAMessage)
{
    // A drive letter, a network share, "\\a" and a variable reference are each refused with the
    // folder named in the message.
    for (const QString folder : {"C:\\Sync", "\\\\srv\\sync", "\\a", "%HOME%\\Sync"}) {
        EXPECT_EQ(RefusedPartnershipFolder(folder),
                  WizardNoticeText(WizardNotice::PartnershipFolderElsewhere).arg(folder));
    }
}

// A relative folder whose ".." parts lead out of the documents folder names no folder the
// partnership can mean: refused as the other unusable folders are, and nothing is made.
TEST_F(WizardFlowTest, APartnershipFolderLeadingOutOfTheDocumentsIsRefusedAndNothingIsMade)
{
    QDir(m_registry.DocumentsFolder()).removeRecursively();
    const QString documents = m_registry.DocumentsFolder();
    // Each leads to the test's own home folder, just above the documents folder.
    for (const QString folder :
         {"..\\escaped", "\\..\\escaped", "\\Sync\\..\\..\\escaped", "Sync\\..\\..\\escaped"}) {
        // Only the notice's text before its first placeholder is compared, so the check holds
        // whatever is filled in after it.
        EXPECT_TRUE(RefusedPartnershipFolder(folder).startsWith(
            WizardNoticeText(WizardNotice::PartnershipFolderElsewhere).section(u'%', 0, 0)))
            << folder.toStdString();
        // The folder is converted to this system's separators to find where it would have led.
        QString escaped = folder;
        escaped.replace(u'\\', u'/');
        EXPECT_FALSE(QFileInfo::exists(QDir::cleanPath(documents + "/" + escaped)))
            << folder.toStdString();
    }
    // A ".." that stays inside is no escape.
    SeededRegistry::Add({.id = QStringLiteral("1"),
                         .displayName = QStringLiteral("Pocket"),
                         .briefcasePath = QStringLiteral("\\Sync\\..\\Phone"),
                         .disabled = quint32{0}});
    // Rewrites the partnership with a ".." that stays inside the documents folder, which resolves
    // to documents/Phone.
    ToFolderPage(m_wallet);
    Next();
    ExpectMovedTo(documents + "/Phone/Wallet.vk2");
}

TEST_F(WizardFlowTest, PartnershipsThatCannotBeReadAreReportedNotShownAsNone)
{
    // The partnerships cannot be read, so each road's list must report it rather than show none.
    WriteUnreadableRegistry();
    for (const bool setup : {true, false}) {
        // One warning is expected per road, so one answer is queued each time.
        m_prompts.answerMessage(PromptAnswer::Ok);
        Open(m_wallet);
        Next();
        QTest::mouseClick(Control<QWidget>(CurrentPage(), setup ? DlgActionControl::Setup
                                                                : DlgActionControl::OpenOther),
                          Qt::LeftButton);
        const std::size_t before = Messages().size();
        Next();
        // The page still changes, with an empty list, so Next stays disabled.
        EXPECT_EQ(Page(), setup ? IDD_CEPARTNERS : IDD_CURRENTDOCS);
        ASSERT_EQ(Messages().size(), before + 1) << setup;
        EXPECT_EQ(Messages().back().text, WizardNoticeText(WizardNotice::PartnershipsUnreadable));
        EXPECT_EQ(Messages().back().icon, PromptIcon::Warning);
        EXPECT_FALSE(IsEnabled(QWizard::NextButton));
    }
}

} // namespace
