#include "DlgFolder.h"
#include "FileOperations.h"
#include "PalvaneText.h"
#include "RichDocuments.h"
#include "WizardControls.h"
#include "WizardTestSupport.h"
#include "walletui/ControlIds.h"
#include "walletui/testing/ModalDialogScript.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <cerrno>
#include <functional>

using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

namespace {

QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

class WizardFlowTest : public WizardTest
{
protected:
    void SetUp() override
    {
        SeededRegistry::AddSynchronized(QStringLiteral("1"), QStringLiteral("Pocket"), m_sync);
    }

    QComboBox* Subfolders() const
    {
        return Control<QComboBox>(CurrentPage(), DlgCEFolderControl::Subfolders);
    }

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
        m_dialogs.Then<CDlgFolder>([name](CDlgFolder& dialog) {
            auto* edit = Control<QLineEdit>(&dialog, DlgFolderControl::Name);
            edit->setText(name);
            QTest::mouseClick(Control<QPushButton>(&dialog, IDOK), Qt::LeftButton);
        });
        QTest::mouseClick(Control<QPushButton>(CurrentPage(), DlgCEFolderControl::NewSubfolder),
                          Qt::LeftButton);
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
    EXPECT_TRUE(Control<QRadioButton>(CurrentPage(), DlgActionControl::Setup)->isChecked());
    EXPECT_EQ(CurrentPage()->title(), LoadPalvaneText(IDS_ACTION_TITLE));
    EXPECT_EQ(CurrentPage()->subTitle(), LoadPalvaneText(IDS_ACTION_SUBTITLE));
    Next();
    EXPECT_EQ(Page(), IDD_CEPARTNERS);
    Back();
    EXPECT_EQ(Page(), IDD_ACTION);
    QTest::mouseClick(Control<QRadioButton>(CurrentPage(), DlgActionControl::OpenOther),
                      Qt::LeftButton);
    Next();
    EXPECT_EQ(Page(), IDD_CURRENTDOCS);
    Back();
    Back();
    EXPECT_EQ(Page(), IDD_WELCOME);
    EXPECT_EQ(m_state.result, WizardWalletUnchanged);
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
    EXPECT_EQ(Control<QLabel>(CurrentPage(), DlgCEFolderControl::Folder)->text(), m_sync);
    EXPECT_EQ(Subfolders()->currentText(), QStringLiteral("<None>"));
    EXPECT_TRUE(IsEnabled(QWizard::BackButton));
    Next();
    ExpectMovedTo(m_sync + "/Wallet.vk2");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(WizardFlowTest, TheWalletMovesIntoANewSubfolder)
{
    QDir().mkpath(m_sync + "/Older");
    ToFolderPage(m_wallet);
    NewSubfolder(QStringLiteral("  Work  "));
    EXPECT_EQ(Subfolders()->currentData().toString(), QStringLiteral("Work"));
    EXPECT_EQ(Subfolders()->count(), 3);
    EXPECT_TRUE(Subfolders()->hasFocus() || !m_sheet->isActiveWindow());
    Next();
    ExpectMovedTo(m_sync + "/Work/Wallet.vk2");
}

TEST_F(WizardFlowTest, ASubfolderIsChosenByItsExactName)
{
    for (const char* name : {"notes", "<None>", "!early"}) {
        QDir().mkpath(m_sync + "/" + name);
    }
    ToFolderPage(m_wallet);
    EXPECT_EQ(Subfolders()->itemText(0), QStringLiteral("!early")) << "sorted before <None>";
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
        WriteFile(m_wallet, "mine");
        ToFolderPage(m_wallet);
        ChooseSubfolder(c.subfolder);
        Next();
        ExpectMovedTo(c.destination);
    }
    WriteFile(m_wallet, "mine");
    ToFolderPage(m_wallet);
    Subfolders()->setCurrentIndex(Subfolders()->findData(QVariant()));
    EXPECT_EQ(Subfolders()->currentText(), QStringLiteral("<None>"));
    Next();
    ExpectMovedTo(m_sync + "/Wallet.vk2");
}

TEST_F(WizardFlowTest, ASubfolderNameThatWouldLeaveTheFolderIsRefused)
{
    QDir().mkpath(m_sync + "/Taken");
    const QString names[] = {QStringLiteral("   "),   QStringLiteral("."),
                             QStringLiteral(".."),    QStringLiteral("../escape"),
                             QStringLiteral("a/b"),   QStringLiteral("a\\b"),
                             QStringLiteral("Taken"), QString(300, u'x')};
    ToFolderPage(m_wallet);
    for (const QString& name : names) {
        m_prompts.answerMessage(PromptAnswer::Ok);
        NewSubfolder(name);
        ASSERT_FALSE(Messages().empty()) << name.toStdString();
        EXPECT_EQ(Messages().back().text, LoadPalvaneText(IDS_SUBFOLDER_FAILED));
        EXPECT_EQ(Subfolders()->count(), 2) << name.toStdString();
    }
    EXPECT_EQ(Messages().size(), std::size(names));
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
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClicks(edit, QStringLiteral("a"));
    EXPECT_TRUE(ok->isEnabled());
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClicks(edit, QString(300, u'n'));
    EXPECT_EQ(dialog.Name().size(), CDlgFolder::kMaxNameLength);
}

TEST_F(WizardFlowTest, AWalletAlreadyInTheFolderIsNotMovedOntoItself)
{
    const QString inside = WriteFile(m_sync + "/Wallet.vk2", "mine");
    const QString linked = m_folder.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(m_sync, linked));
    for (const QString& wallet : {inside, linked + "/Wallet.vk2"}) {
        ToFolderPage(wallet);
        m_prompts.answerMessage(PromptAnswer::Ok);
        Next();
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
    m_prompts.answerMessage(PromptAnswer::No);
    Next();
    EXPECT_EQ(Page(), IDD_CEFOLDER);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, LoadPalvaneText(IDS_CONFIRM_REPLACE));
    EXPECT_EQ(Messages()[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(Messages()[0].defaultAnswer, PromptAnswer::No);
    EXPECT_EQ(ReadFile(destination), QByteArray("theirs"));
    EXPECT_EQ(ReadFile(m_wallet), QByteArray("mine"));

    m_prompts.answerMessage(PromptAnswer::Yes);
    Next();
    ExpectMovedTo(destination);
    EXPECT_EQ(FilesIn(m_sync), QStringList{"Wallet.vk2"});
}

// The system's file operations, with the failures a test asks for.
class FailingFileOperations : public FileOperations
{
public:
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
    int CopyToNewFile(const QString& from, const QString& to) override
    {
        return copyError != 0 ? copyError : system.CopyToNewFile(from, to);
    }
    int Remove(const QString& path) override { return system.Remove(path); }
    int SyncFolder(const QString& folder) override { return system.SyncFolder(folder); }

    // The errors of the renames in order; 0 lets that rename run.
    std::vector<int> renameErrors;
    int copyError = 0;
    FileOperations& system = FileOperations::defaultInstance();
};

TEST_F(WizardFlowTest, AFailedMoveLeavesEveryFileWhereItWas)
{
    const struct
    {
        const char* name;
        bool existing;
        std::vector<int> renameErrors;
        int copyError;
        std::optional<PalvaneTextId> message; // none: the move succeeds
    } cases[] = {
        {"replace refused", true, {EBUSY}, 0, IDS_REPLACE_FAILED},
        {"move refused", false, {EACCES}, 0, IDS_MOVE_FAILED},
        {"copy across not placed", false, {EXDEV, EIO}, 0, IDS_MOVE_FAILED},
        {"copy across not placed over", true, {EXDEV, EIO}, 0, IDS_REPLACE_FAILED},
        {"copy across failed", false, {EXDEV}, ENOSPC, IDS_MOVE_FAILED},
        {"copied across", false, {EXDEV}, 0, std::nullopt},
        {"copied across over", true, {EXDEV}, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString destination = m_sync + "/Wallet.vk2";
        QFile::remove(destination);
        WriteFile(m_wallet, "mine");
        if (c.existing) {
            WriteFile(destination, "theirs");
            m_prompts.answerMessage(PromptAnswer::Yes);
        }
        if (c.message) {
            m_prompts.answerMessage(PromptAnswer::Ok);
        }
        FailingFileOperations files;
        files.renameErrors = c.renameErrors;
        files.copyError = c.copyError;
        const platform::ScopedService<FileOperations> installed(files);
        const std::size_t before = Messages().size();
        ToFolderPage(m_wallet);
        Next();
        if (c.message) {
            EXPECT_EQ(Page(), IDD_CEFOLDER);
            ASSERT_FALSE(Messages().empty());
            EXPECT_EQ(Messages().back().text, LoadPalvaneText(*c.message));
            EXPECT_EQ(ReadFile(m_wallet), QByteArray("mine"));
            EXPECT_EQ(ReadFile(destination), c.existing ? QByteArray("theirs") : QByteArray());
            EXPECT_EQ(m_state.result, WizardWalletUnchanged);
            EXPECT_EQ(m_state.walletPath, m_wallet);
        } else {
            ExpectMovedTo(destination);
            EXPECT_EQ(Messages().size(), before + (c.existing ? 1 : 0));
        }
        EXPECT_EQ(FilesIn(m_sync),
                  c.existing || !c.message ? QStringList{"Wallet.vk2"} : QStringList{})
            << "no copy is left behind";
    }
}

TEST_F(WizardFlowTest, ADestinationTooLongForTheCallersBufferIsRefused)
{
    const QString deep = m_sync + "/" + QString(200, u'd');
    QDir().mkpath(deep);
    const QString longWallet =
        WriteFile(m_folder.filePath(QStringLiteral("home/") + QString(80, u'w') + ".vk2"), "mine");
    ToFolderPage(longWallet);
    ChooseSubfolder(QString(200, u'd'));
    m_prompts.answerMessage(PromptAnswer::Ok);
    Next();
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
    ASSERT_TRUE(QFile::link(m_sync, linked));
    for (const QString& wallet : {open, linked + "/A-open.vk2"}) {
        Open(wallet);
        Next();
        QTest::mouseClick(Control<QRadioButton>(CurrentPage(), DlgActionControl::OpenOther),
                          Qt::LeftButton);
        Next();
        auto* list = Control<QTreeWidget>(CurrentPage(), ReportListPageControl::List);
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->currentItem()->text(0), QStringLiteral("A-open.vk2")) << "row 0";
        EXPECT_EQ(list->topLevelItem(1)->text(1), m_sync + "/b");
        EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("Pocket"));
        m_prompts.answerMessage(PromptAnswer::Ok);
        Next();
        EXPECT_EQ(Page(), IDD_CURRENTDOCS);
        ASSERT_FALSE(Messages().empty());
        EXPECT_EQ(Messages().back().text, LoadPalvaneText(IDS_ALREADY_OPEN));
        EXPECT_EQ(Messages().back().icon, PromptIcon::Information);
    }
    auto* list = Control<QTreeWidget>(CurrentPage(), ReportListPageControl::List);
    const QRect row = list->visualItemRect(list->topLevelItem(1));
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
    while (deep.size() < 300) {
        deep += u'/' + QString(60, u'p');
    }
    WriteFile(deep + "/far.vk2");
    Open(m_wallet);
    Next();
    QTest::mouseClick(Control<QRadioButton>(CurrentPage(), DlgActionControl::OpenOther),
                      Qt::LeftButton);
    Next();
    m_prompts.answerMessage(PromptAnswer::Ok);
    Next();
    EXPECT_EQ(Page(), IDD_CURRENTDOCS);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, PathTooLongMessage());
    EXPECT_EQ(m_state.walletPath, m_wallet);
    EXPECT_EQ(m_state.result, WizardWalletUnchanged);
}

class WizardListsTest : public WizardTest
{
};

TEST_F(WizardListsTest, EmptyListsLeaveNextDisabled)
{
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
    SeededRegistry::Add({.id = QStringLiteral("FFFFFFFF"), .displayName = QStringLiteral("Guest")});
    ToDevicePage(m_wallet);
    auto* list = Control<QTreeWidget>(CurrentPage(), ReportListPageControl::List);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Alpha"));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("Maker"));
    EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("SmartPhone"));
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("zeta"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("OEM (Manufacturer)"));
    EXPECT_TRUE(IsEnabled(QWizard::NextButton));
    list->clearSelection();
    EXPECT_FALSE(IsEnabled(QWizard::NextButton));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(1)).center());
    EXPECT_TRUE(IsEnabled(QWizard::NextButton));
}

TEST_F(WizardListsTest, APartnershipWithoutFileSyncLeadsToItsInstructions)
{
    const struct
    {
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
        EXPECT_FALSE(IsEnabled(QWizard::NextButton)) << c.type;
        EXPECT_FALSE(IsEnabled(QWizard::FinishButton)) << c.type;
        Back();
        EXPECT_EQ(Page(), IDD_CEPARTNERS) << c.type;
    }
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
    QTest::keyClick(instructions, Qt::Key_Tab);
    QTest::keyClick(instructions, Qt::Key_Return);
    EXPECT_EQ(m_urls.opened(), QList<QUrl>{QUrl(SmartphoneInformationAddress())});
    EXPECT_EQ(instructions->textCursor().position(), 0);
}

TEST_F(WizardListsTest, TheDocumentsTellWhatThePagesNeed)
{
    const struct
    {
        RichDocumentId id;
        const char* mustSay;
    } cases[] = {
        {IDR_OVERVIEW, "Pocket_PC My Documents"},
        {IDR_POCKETPC_INSTRUCTIONS, "Sync Options"},
        {IDR_SMARTPHONE_INSTRUCTIONS, "Start menu"},
    };
    for (const auto& c : cases) {
        RichDocumentView view;
        LoadRtfResource(view, c.id);
        EXPECT_TRUE(view.toPlainText().contains(QString::fromLatin1(c.mustSay))) << c.id;
        EXPECT_TRUE(view.toHtml().contains(QStringLiteral("Tahoma"))) << c.id;
    }
}

} // namespace
