/*
 * Runs one wallet through the program's main commands end to end: creation from the startup
 * dialog, a category and a card, editing, marking a favourite, finding, copying and pasting, and a
 * password change. Each dialog is scripted in advance with m_dialogs.Then, in the order the
 * program opens them, and prompt answers are queued on m_prompts. The first program instance lives
 * in an inner block, so it is destroyed before a separate driver process restarts on the file and
 * a CDataLayer rereads it. A fresh instance then deletes the category and checks that its cards go
 * with it.
 */
#include "DeviceTestSupport.h"
#include "DlgCard.h"
#include "DlgTreeView.h"
#include "brennic/ObjectLists.h"
#include "testsupport/ProgramEnd.h"
#include "walletui/CardInspector.h"
#include "walletui/CommandIds.h"
#include "walletui/CustomEdit.h"
#include "walletui/CustomTreeCtrl.h"
#include "walletui/DlgCategory.h"
#include "walletui/DlgFind.h"
#include "walletui/DlgPasswordType.h"
#include "walletui/DlgStartup.h"
#include "walletui/DlgTemplates.h"
#include "walletui/NotesEdit.h"
#include "walletui/PasswordChange.h"
#include "walletui/TemplatesListCtrl.h"
#include "walletui/WalletText.h"

#include <QProcess>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

using namespace DeviceCommand;

// A script for the password type dialog that picks the alphanumeric kind and presses Done. It is
// used both when the wallet is created and when its password is changed.
std::function<void(CDlgPasswordType&)> ChooseAlphanumeric()
{
    return [](CDlgPasswordType& dialog) {
        FindControl<QRadioButton>(&dialog, DlgPasswordTypeControl::DeviceAlphanumeric)
            ->setChecked(true);
        PressDone(dialog);
    };
}

// Returns the first direct child whose first-column text matches. A null parent or no match gives
// null, so the result of one lookup can be passed straight into the next.
QTreeWidgetItem* ChildNamed(const QTreeWidgetItem* parent, const QString& name)
{
    for (int i = 0; parent != nullptr && i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == name) {
            return parent->child(i);
        }
    }
    return nullptr;
}

// Every card name in the wallet, sorted so the comparison does not depend on the order the cards
// load in.
QStringList AllCardNames(CDataLayer& wallet)
{
    CCardList cards;
    EXPECT_EQ(wallet.Load(&cards, 1, 0), 1);
    QStringList names;
    for (int i = 0; i < cards.GetCount(); ++i) {
        names << FromText(cards.GetCard(i)->GetName());
    }
    names.sort();
    return names;
}

class EndToEndTest : public DeviceProgramTest
{
};

TEST_F(EndToEndTest, AWalletLivesThroughEveryCommandAndARestartWithItsNewPassword)
{
    const QString path = m_folder.filePath(QStringLiteral("Pocket.vk2"));
    {
        // Queued in the order the program asks: the startup dialog, the path to save to, the
        // password type, then the same password for both password dialogs.
        m_dialogs.Then<CDlgStartup>([](CDlgStartup& dialog) { PressDone(dialog); });
        m_prompts.answerSaveFile(path);
        m_dialogs.Then<CDlgPasswordType>(ChooseAlphanumeric());
        m_dialogs.Then<CPasswordDialog>(TypePassword(QStringLiteral("secret")));
        m_dialogs.Then<CPasswordDialog>(TypePassword(QStringLiteral("secret")));
        CVessikApp app(Profile("vga"));
        // Only the program name is passed here, while the later start also passes the wallet path.
        ASSERT_TRUE(app.InitInstance({QStringLiteral("vessik-pocket")}));
        CMainFrame& frame = *app.MainFrame();
        CCustomTreeCtrl& tree = frame.TreeView().Tree();

        // A category at the top level, and a card in it.
        tree.setCurrentItem(tree.RootItem());
        m_dialogs.Then<CDlgCategory>([](CDlgCategory& dialog) {
            FindControl<QLineEdit>(&dialog, DlgCategoryControl::DeviceNameEdit)
                ->setText(QStringLiteral("Bank"));
            PressDone(dialog);
        });
        // The new category is created under the current item, the root, so Bank is looked up among
        // the root's children.
        frame.OnCommand(NewCategory);
        QTreeWidgetItem* bank = ChildNamed(tree.RootItem(), QStringLiteral("Bank"));
        ASSERT_NE(bank, nullptr);
        tree.setCurrentItem(bank);
        // The first template is chosen, and the first inspector edit receives the text that the
        // lookup below expects as the card's name.
        m_dialogs.Then<CDlgTemplates>([](CDlgTemplates& chooser) {
            chooser.GetList().setCurrentRow(0);
            PressDone(chooser);
        });
        m_dialogs.Then<CDlgCard>([](CDlgCard& sheet) {
            sheet.DetailsPage().Inspector()->GetEdit(0)->setText(QStringLiteral("Checking"));
            PressDone(sheet);
        });
        frame.OnCommand(NewCard);
        QTreeWidgetItem* checking = ChildNamed(bank, QStringLiteral("Checking"));
        ASSERT_NE(checking, nullptr);

        // Edited, made a favourite, found.
        tree.setCurrentItem(checking);
        m_dialogs.Then<CDlgCard>([](CDlgCard& sheet) {
            // The notes text goes on page 2; the reread later finds it in the card's notes.
            ASSERT_TRUE(sheet.SetActivePage(2));
            sheet.NotesPage().Edit()->setPlainText(QStringLiteral("Branch 12"));
            PressDone(sheet);
        });
        frame.OnCommand(EditSelected);
        frame.OnCommand(Favorite);
        int found = 0;
        // Accepting runs the search, the result count is read from the dialog's tree, and reject
        // closes the dialog. found is captured by reference because the script runs inside
        // OnCommand(Find). The lower-case search text still matches Checking once.
        m_dialogs.Then<CDlgFind>([&found](CDlgFind& dialog) {
            FindControl<QLineEdit>(&dialog, DlgFindControl::DeviceText)
                ->setText(QStringLiteral("check"));
            dialog.accept();
            found = dialog.findChild<QTreeWidget*>()->topLevelItemCount();
            dialog.reject();
        });
        frame.OnCommand(Find);
        EXPECT_EQ(found, 1);

        // Copied and pasted into its own category.
        tree.setCurrentItem(checking);
        frame.OnCommand(Copy);
        tree.setCurrentItem(bank);
        frame.OnCommand(Paste);
        EXPECT_NE(ChildNamed(bank, QStringLiteral("Copy of Checking")), nullptr);
        // After one paste, Paste is no longer offered.
        EXPECT_FALSE(frame.CanPaste());

        // A new password.
        m_dialogs.Then<CDlgPasswordChangeStatus>([](CDlgPasswordChangeStatus&) {});
        m_dialogs.Then<CDlgPasswordType>(ChooseAlphanumeric());
        m_dialogs.Then<CPasswordDialog>(TypePassword(QStringLiteral("newer")));
        m_dialogs.Then<CPasswordDialog>(TypePassword(QStringLiteral("newer")));
        m_dialogs.Then<CDlgPasswordChangeStatus>([](CDlgPasswordChangeStatus&) {});
        m_prompts.answerMessage(platform::PromptAnswer::Ok);
        frame.OnCommand(ChangePassword);
        frame.close();
    }

    // A real restart opens the wallet with the new password.
    QProcess restart;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The new password reaches the driver process only through its environment.
    environment.insert(QStringLiteral("VESSIK_TEST_PASSWORD"), QStringLiteral("newer"));
    testsupport::ReportCrashes(environment);
    restart.setProcessEnvironment(environment);
    // The driver gets the wallet path as its one argument. Success needs a normal exit within the
    // limit of 60000, and "shown=" in its output.
    restart.start(QStringLiteral(VESSIK_PROGRAM_FOLDER "/vessik-pocket-test-driver"), {path});
    ASSERT_TRUE(testsupport::AwaitSuccessfulExit(restart, 60000));
    EXPECT_TRUE(restart.readAllStandardOutput().contains("shown="));

    // Every value reads back under the new password only.
    CDataLayer reread;
    ASSERT_EQ(reread.Connect(ToText(path)), CDataLayer::ConnectOk);
    // Authenticate gives 0 for the first password and 1 for the new one, so only the new password
    // opens the file.
    EXPECT_EQ(reread.Authenticate(u"secret"), 0);
    ASSERT_EQ(reread.Authenticate(u"newer"), 1);
    EXPECT_EQ(AllCardNames(reread),
              (QStringList{QStringLiteral("Checking"), QStringLiteral("Copy of Checking")}));
    CCardList favorites;
    // Only the original card was made a favourite. Its id is used to load it in full and check the
    // notes written on page 2.
    ASSERT_NE(reread.LoadFavoriteCards(&favorites), 0);
    ASSERT_EQ(favorites.GetCount(), 1);
    CCard checking;
    checking.SetId(favorites.GetCard(0)->GetId());
    ASSERT_EQ(reread.Load(&checking, 0), 1);
    EXPECT_EQ(FromText(checking.GetNotes()), QStringLiteral("Branch 12"));

    // Deleting the category takes its cards with it.
    CVessikApp app(Profile("qvga"));
    m_dialogs.Then<CPasswordDialog>(TypePassword(QStringLiteral("newer")));
    ASSERT_TRUE(app.InitInstance({QStringLiteral("vessik-pocket"), path}));
    CMainFrame& frame = *app.MainFrame();
    // The program may start on the list form on this profile, and the category has to be selected
    // in the tree.
    if (!frame.IsTreeShown()) {
        frame.OnCommand(ViewToggle);
    }
    CCustomTreeCtrl& tree = frame.TreeView().Tree();
    tree.setCurrentItem(ChildNamed(tree.RootItem(), QStringLiteral("Bank")));
    m_prompts.answerMessage(platform::PromptAnswer::Yes);
    frame.OnCommand(Delete);
    EXPECT_EQ(ChildNamed(tree.RootItem(), QStringLiteral("Bank")), nullptr);
    // CurrentWallet() is the wallet the running program opened, so this sees the program's own
    // deletes.
    EXPECT_TRUE(AllCardNames(*CurrentWallet()).isEmpty());
}

} // namespace
