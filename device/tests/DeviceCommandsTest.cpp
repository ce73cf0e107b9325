/*
 * Drives the device program end to end: each test sends a command id to the main frame and checks
 * its result in the wallet through the data layer and in both the tree and the list. Replies are
 * queued ahead of time, with m_dialogs scripts for each dialog that opens in turn and m_prompts
 * answers for message boxes, and the prompt records are read back afterwards. The fixture fills a
 * test wallet before the program opens it and keeps the program's own engine connection, so later
 * tests can add triggers or refusals on it. A parameterised suite then makes the wallet refuse
 * each item command in two ways and checks what the user is told and that nothing is shown as
 * done.
 */
#include "DeviceTestSupport.h"
#include "DlgCard.h"
#include "DlgListView.h"
#include "DlgTreeView.h"
#include "brennic/ObjectLists.h"
#include "testsupport/WaitUntil.h"
#include "walletui/CardInspector.h"
#include "walletui/CommandIds.h"
#include "walletui/CustomEdit.h"
#include "walletui/CustomListCtrl.h"
#include "walletui/CustomTreeCtrl.h"
#include "walletui/DlgAboutBox.h"
#include "walletui/DlgCategory.h"
#include "walletui/DlgFind.h"
#include "walletui/DlgPassword1.h"
#include "walletui/DlgPasswordType.h"
#include "walletui/DlgTemplates.h"
#include "walletui/ItemClipboard.h"
#include "walletui/PasswordChange.h"
#include "walletui/StringTable.h"
#include "walletui/TemplatesListCtrl.h"
#include "walletui/WalletText.h"
#include "walletui/testing/OwnConnection.h"
#include "walletui/testing/PasswordChangedElsewhere.h"
#include "walletui/testing/RefusedWrites.h"
#include "walletui/testing/TemplateChangedElsewhere.h"
#include "walletui/testing/WalletContents.h"

#include <QRadioButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <string>
#include <tuple>

namespace {

using namespace DeviceCommand;

// Returns a card-sheet script that types the name into the inspector's first row and presses Done;
// it runs when the queued sheet opens.
std::function<void(CDlgCard&)> NameAndDone(const QString& name)
{
    return [name](CDlgCard& sheet) {
        sheet.DetailsPage().Inspector()->GetEdit(0)->setText(name);
        PressDone(sheet);
    };
}

// The category counterpart: it sets the dialog's name field and confirms.
std::function<void(CDlgCategory&)> CategoryNamed(const QString& name)
{
    return [name](CDlgCategory& dialog) {
        FindControl<QLineEdit>(&dialog, DlgCategoryControl::DeviceNameEdit)->setText(name);
        PressDone(dialog);
    };
}

// The wallet holds Travel, Europe under Travel, Hotel in Europe, Train in Travel, and Work at the
// top level.
class DeviceCommandsTest : public DeviceProgramTest
{
protected:
    // The wallet is filled before the program starts, so the program opens it with everything
    // already in place. A failed ASSERT here ends SetUp before the app exists.
    void SetUp() override
    {
        m_travel = m_wallet.AddCategory(QStringLiteral("Travel"));
        m_europe = m_wallet.AddCategory(QStringLiteral("Europe"), m_travel);
        m_hotel = m_wallet.AddCard(QStringLiteral("Hotel"), m_europe);
        m_train = m_wallet.AddCard(QStringLiteral("Train"), m_travel);
        m_work = m_wallet.AddCategory(QStringLiteral("Work"));
        // The train card has rows: the first built-in template's.
        CTemplateList templates;
        // The first built-in template is needed below, so the load must find at least one.
        ASSERT_NE(m_wallet.layer.Load(&templates), 0);
        CCard train;
        train.SetId(m_train);
        // Train is reloaded, given that template and saved back, so it has rows to edit and fields
        // to remove in later tests.
        ASSERT_EQ(m_wallet.layer.Load(&train, 0), 1);
        train.SetTemplateId(templates.GetTemplate(0)->GetTemplateId());
        ASSERT_EQ(m_wallet.layer.Save(&train), 1);
        m_app = std::make_unique<CVessikApp>(Profile("qvga"));
        {
            // The watch spans only StartOn, so Last() is the connection the program itself opened
            // on the wallet.
            const testsupport::EngineConnectionWatch watch;
            ASSERT_TRUE(StartOn(*m_app, m_wallet.Path()));
            m_programConnection = watch.Last();
        }
        m_frame = m_app->MainFrame();
    }

    CCustomListCtrl& List() { return m_frame->ListView().List(); }
    CCustomTreeCtrl& Tree() { return m_frame->TreeView().Tree(); }
    CDataLayer& Wallet() { return *CurrentWallet(); }

    // Categories switches the active view to the list in category mode before the category is
    // shown.
    void ShowList(int categoryId)
    {
        m_frame->OnCommand(Categories);
        List().ShowCategory(categoryId);
    }
    void SelectInList(CItemData::Type type, int id)
    {
        List().SelectItem(List().FindItem(type, id));
    }
    // ViewToggle flips between the views, so it is sent only when the tree is not already active.
    void ShowTree()
    {
        if (m_frame->ActiveView() != &m_frame->TreeView()) {
            m_frame->OnCommand(ViewToggle);
        }
    }
    void SelectInTree(CItemData::Type type, int id)
    {
        Tree().setCurrentItem(Tree().FindItem(type, id));
    }

    // The cards of a category as the wallet holds them, by name.
    QStringList CardNames(int categoryId)
    {
        // Reads the wallet rather than the view, so the result reflects what was saved.
        CCardList cards;
        EXPECT_EQ(Wallet().Load(&cards, 1, categoryId), 1);
        QStringList names;
        for (int i = 0; i < cards.GetCount(); ++i) {
            names << FromText(cards.GetCard(i)->GetName());
        }
        // Sorting makes comparisons independent of storage order.
        names.sort();
        return names;
    }
    static QStringList ChildNames(const QTreeWidgetItem* item)
    {
        QStringList names;
        // A null item yields an empty list, so a category missing from the tree fails the contains
        // check instead of crashing.
        for (int i = 0; item != nullptr && i < item->childCount(); ++i) {
            names << item->child(i)->text(0);
        }
        return names;
    }
    QStringList CategoryNames(int parentId)
    {
        CCategoryList categories;
        // The top level, given as 0 by callers, is loaded with parent -1.
        EXPECT_EQ(Wallet().Load(&categories, parentId == 0 ? -1 : parentId), 1);
        QStringList names;
        for (int i = 0; i < categories.GetCount(); ++i) {
            names << FromText(categories.GetCategory(i)->GetName());
        }
        names.sort();
        return names;
    }

    TestWalletFile m_wallet;
    // The program's own engine connection to the wallet (OwnConnection.h).
    void* m_programConnection = nullptr;
    // Ids of the items added in SetUp; they stay 0 only until SetUp runs.
    int m_travel = 0;
    int m_europe = 0;
    int m_hotel = 0;
    int m_train = 0;
    int m_work = 0;
    std::unique_ptr<CVessikApp> m_app;
    CMainFrame* m_frame = nullptr;
};

TEST_F(DeviceCommandsTest, OpenAndAboutAreCarriedOutByTheApplication)
{
    TestWalletFile other;
    other.AddCategory(QStringLiteral("Garden"));
    // The open-file prompt answers with the other wallet's path, and its password dialog is
    // scripted next.
    m_prompts.answerOpenFile(other.Path());
    m_dialogs.Then<CPasswordDialog>(TypePassword(QStringLiteral("secret")));
    m_frame->OnCommand(OpenWallet);
    // Queued events run before the current wallet is checked.
    QApplication::processEvents();
    EXPECT_EQ(WalletPathOf(CurrentWallet()), other.Path());

    m_dialogs.ThenCancel<CDlgAboutBox>();
    m_frame->OnCommand(About);
    EXPECT_EQ(m_dialogs.Shown().constLast(), QStringLiteral("CDlgAboutBox"));
}

// Each case selects, runs NewCard, and expects either two dialogs (template chooser, then card
// sheet) or none at all. For example, selecting Hotel in the tree files the card in Europe, while
// the top-level list or the favourites list shows no dialog.
TEST_F(DeviceCommandsTest, NewCardGoesIntoTheCategoryOfTheSelection)
{
    struct Case
    {
        const char* name;
        std::function<void()> select;
        int target; // 0: the command does nothing
    };
    const Case cases[] = {
        {"tree card",
         [this] {
             ShowTree();
             SelectInTree(CItemData::TypeCard, m_hotel);
         },
         m_europe},
        {"tree category",
         [this] {
             ShowTree();
             SelectInTree(CItemData::TypeCategory, m_work);
         },
         m_work},
        {"tree root",
         [this] {
             ShowTree();
             Tree().setCurrentItem(Tree().RootItem());
         },
         0},
        {"list top level", [this] { ShowList(0); }, 0},
        {"list category", [this] { ShowList(m_travel); }, m_travel},
        {"list favourites", [this] { m_frame->OnCommand(FavoriteCards); }, 0},
    };
    // The cases share one fixture and run in order, so the index gives each new card a distinct
    // name, "New 1" to "New 6".
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int target = c.target;
        ++index;
        c.select();
        const QString name = QStringLiteral("New %1").arg(index);
        if (target != 0) {
            // Scripts are queued only when the command should act; when it should do nothing, an
            // empty queue and an unchanged count prove that no dialog opened.
            m_dialogs.Then<CDlgTemplates>([](CDlgTemplates& chooser) {
                chooser.GetList().setCurrentRow(0);
                PressDone(chooser);
            });
            m_dialogs.Then<CDlgCard>(NameAndDone(name));
        }
        const qsizetype shown = m_dialogs.Shown().size();
        m_frame->OnCommand(NewCard);
        EXPECT_EQ(m_dialogs.Shown().size() - shown, target != 0 ? 2 : 0);
        if (target != 0) {
            EXPECT_TRUE(CardNames(target).contains(name));
            // The tree must show the new card under its category as well.
            EXPECT_TRUE(
                ChildNames(Tree().FindItem(CItemData::TypeCategory, target)).contains(name));
        }
    }
}

// Unlike NewCard, a selected card in the tree puts the new category at the top level, not beside
// the card.
TEST_F(DeviceCommandsTest, NewCategoryGoesUnderTheSelectedCategoryOrTheListsCategory)
{
    struct Case
    {
        const char* name;
        std::function<void()> select;
        int parent;
    };
    const Case cases[] = {
        {"tree card: top level",
         [this] {
             ShowTree();
             SelectInTree(CItemData::TypeCard, m_hotel);
         },
         0},
        {"tree category",
         [this] {
             ShowTree();
             SelectInTree(CItemData::TypeCategory, m_europe);
         },
         m_europe},
        {"list category", [this] { ShowList(m_work); }, m_work},
        {"list top level", [this] { ShowList(0); }, 0},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.select();
        // The names run "Added 1" to "Added 4" across cases.
        const QString name = QStringLiteral("Added %1").arg(++index);
        m_dialogs.Then<CDlgCategory>(CategoryNamed(name));
        m_frame->OnCommand(NewCategory);
        EXPECT_TRUE(CategoryNames(c.parent).contains(name));
        // Parent 0 is checked against the tree's root item.
        QTreeWidgetItem* parent =
            c.parent == 0 ? Tree().RootItem() : Tree().FindItem(CItemData::TypeCategory, c.parent);
        EXPECT_TRUE(ChildNames(parent).contains(name));
        // The list is checked only when it is the active view.
        if (m_frame->ActiveView() == &m_frame->ListView()) {
            EXPECT_TRUE(List().findItems(name, Qt::MatchExactly).size() == 1);
        }
    }
}

// Hotel is copied first so the clipboard holds an item from the Travel subtree that is about to be
// deleted.
TEST_F(DeviceCommandsTest, DeletingACategoryDeletesItsSubtreeAndEmptiesTheClipboard)
{
    ShowTree();
    SelectInTree(CItemData::TypeCard, m_hotel);
    m_frame->OnCommand(Copy);
    ASSERT_EQ(m_app->Clipboard().GetMode(), CItemClipboard::ModeCopy);

    SelectInTree(CItemData::TypeCategory, m_travel);
    // Answering No leaves both top-level categories in place.
    m_prompts.answerMessage(platform::PromptAnswer::No);
    m_frame->OnCommand(Delete);
    EXPECT_EQ(CategoryNames(0), (QStringList{QStringLiteral("Travel"), QStringLiteral("Work")}));

    m_prompts.answerMessage(platform::PromptAnswer::Yes);
    m_frame->OnCommand(Delete);
    // Both confirmations were recorded; the second is checked for its text and caption.
    ASSERT_EQ(m_prompts.records().size(), 2u);
    EXPECT_EQ(m_prompts.records()[1].text,
              QStringLiteral("Do you want to delete this category?\nAll sub-categories and "
                             "cards will also be deleted."));
    EXPECT_EQ(m_prompts.records()[1].caption, QStringLiteral("Vessik"));
    EXPECT_EQ(CategoryNames(0), QStringList{QStringLiteral("Work")});
    CCard gone;
    gone.SetId(m_hotel);
    // A load result of 0 shows the nested card and sub-category went with Travel.
    EXPECT_EQ(Wallet().Load(&gone, 1), 0);
    CCategory goneCategory;
    goneCategory.SetId(m_europe);
    EXPECT_EQ(Wallet().Load(&goneCategory), 0);
    EXPECT_EQ(Tree().FindItem(CItemData::TypeCategory, m_travel), nullptr);
    EXPECT_EQ(Tree().FindItem(CItemData::TypeCard, m_hotel), nullptr);
    EXPECT_EQ(m_app->Clipboard().GetMode(), CItemClipboard::ModeEmpty);
}

TEST_F(DeviceCommandsTest, AFailedCardDeleteSaysSoAndKeepsTheRows)
{
    // A TEMP trigger exists only on the connection that created it, so only the program's own
    // deletes of Card rows abort.
    ExecuteOnConnection(m_programConnection,
                        QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE DELETE ON Card BEGIN "
                                       "SELECT RAISE(ABORT, 'refused'); END;"));
    ShowList(m_travel);
    SelectInList(CItemData::TypeCard, m_train);
    // The first answer confirms the delete; the second dismisses the warning that follows.
    m_prompts.answerMessage(platform::PromptAnswer::Yes);
    m_prompts.answerMessage(platform::PromptAnswer::Ok);
    m_frame->OnCommand(Delete);
    ASSERT_EQ(m_prompts.records().size(), 2u);
    EXPECT_EQ(m_prompts.records()[0].text,
              QStringLiteral("Are you sure you want to permanently delete this card?"));
    EXPECT_EQ(m_prompts.records()[1].text, QStringLiteral("The selected item could not be deleted. "
                                                          "The wallet has not been changed."));
    EXPECT_EQ(m_prompts.records()[1].icon, platform::PromptIcon::Warning);
    // The list and the tree both still show Train.
    EXPECT_GE(List().FindItem(CItemData::TypeCard, m_train), 0);
    EXPECT_NE(Tree().FindItem(CItemData::TypeCard, m_train), nullptr);
}

TEST_F(DeviceCommandsTest, PastingACopiedCardAddsACopyAndEmptiesTheClipboard)
{
    ShowList(m_travel);
    SelectInList(CItemData::TypeCard, m_train);
    m_frame->OnCommand(Copy);
    // The list is already active, so showing Work only changes its category.
    List().ShowCategory(m_work);
    EXPECT_TRUE(m_frame->CanPaste());
    m_frame->OnCommand(Paste);
    // The paste adds a renamed copy and leaves the original in Travel, as the last check shows.
    EXPECT_EQ(CardNames(m_work), QStringList{QStringLiteral("Copy of Train")});
    EXPECT_EQ(List().findItems(QStringLiteral("Copy of Train"), Qt::MatchExactly).size(), 1);
    EXPECT_EQ(m_app->Clipboard().GetMode(), CItemClipboard::ModeEmpty);
    // After the paste the clipboard is empty, so neither the frame nor the rules offer Paste.
    EXPECT_FALSE(m_frame->CanPaste());
    EXPECT_FALSE(DeviceCommandLookFor(Paste, m_frame->CurrentCommandState()).enabled);
    EXPECT_EQ(CardNames(m_travel), QStringList{QStringLiteral("Train")});

    // A cut category moves with its subtree.
    ShowTree();
    SelectInTree(CItemData::TypeCategory, m_europe);
    m_frame->OnCommand(Cut);
    SelectInTree(CItemData::TypeCategory, m_work);
    m_frame->OnCommand(Paste);
    EXPECT_TRUE(CategoryNames(m_work).contains(QStringLiteral("Europe")));
    EXPECT_EQ(Tree().FindItem(CItemData::TypeCategory, m_europe)->parent(),
              Tree().FindItem(CItemData::TypeCategory, m_work));
}

TEST_F(DeviceCommandsTest, APasteIsNotOfferedOnceTheWalletCannotBeReadAndKeepsTheItemHeld)
{
    ShowList(m_travel);
    SelectInList(CItemData::TypeCard, m_train);
    m_frame->OnCommand(Copy);
    List().ShowCategory(m_work);
    // Another program gives the wallet a new password: nothing of it can be read under the old
    // one, so whether the held card may go here cannot be either.
    ChangePasswordElsewhere(m_wallet.Path());

    m_frame->OnCommand(Paste);

    // No prompt, no new row and a still-held copy mean that Paste did nothing.
    EXPECT_EQ(m_prompts.records().size(), 0u);
    EXPECT_EQ(List().findItems(QStringLiteral("Copy of Train"), Qt::MatchExactly).size(), 0);
    EXPECT_EQ(m_app->Clipboard().GetMode(), CItemClipboard::ModeCopy);
    // The wallet, read after the change, has no entry starting with "Copy of".
    EXPECT_EQ(WalletContentsAfterChange(m_wallet.Path()).filter(QStringLiteral("Copy of")),
              QStringList());
}

TEST_F(DeviceCommandsTest, TheFavouriteFlagFollowsInBothForms)
{
    ShowList(m_travel);
    SelectInList(CItemData::TypeCard, m_train);
    EXPECT_EQ(DeviceCommandLookFor(Favorite, m_frame->CurrentCommandState()).text,
              QStringLiteral("Add to Favorites"));
    // The flag is read back from the wallet, not only from the list.
    m_frame->OnCommand(Favorite);
    CCard stored;
    stored.SetId(m_train);
    ASSERT_EQ(Wallet().Load(&stored, 1), 1);
    EXPECT_EQ(stored.IsFavorite(), 1);

    // The tree's record shows it too, and toggling there removes it again.
    ShowTree();
    // The tree's look of the same card reads "Remove" now that the flag is set.
    SelectInTree(CItemData::TypeCard, m_train);
    EXPECT_EQ(DeviceCommandLookFor(Favorite, m_frame->CurrentCommandState()).text,
              QStringLiteral("Remove from Favorites"));
    // FavoriteCards makes the list active in favourites mode, so the tree must be shown again
    // before it is used.
    m_frame->OnCommand(FavoriteCards);
    EXPECT_EQ(List().count(), 1);
    ShowTree();
    SelectInTree(CItemData::TypeCard, m_train);
    m_frame->OnCommand(Favorite);
    ASSERT_EQ(Wallet().Load(&stored, 1), 1);
    EXPECT_EQ(stored.IsFavorite(), 0);
    // The list in its favourites mode lost the card.
    EXPECT_EQ(List().count(), 0);
}

TEST_F(DeviceCommandsTest, EditSelectedEditsACategoryOrTheCard)
{
    ShowList(m_travel);
    SelectInList(CItemData::TypeCategory, m_europe);
    m_dialogs.Then<CDlgCategory>(CategoryNamed(QStringLiteral("Asia")));
    m_frame->OnCommand(EditSelected);
    EXPECT_TRUE(CategoryNames(m_travel).contains(QStringLiteral("Asia")));
    // Renaming in the list also renames the tree's item.
    EXPECT_EQ(Tree().FindItem(CItemData::TypeCategory, m_europe)->text(0), QStringLiteral("Asia"));

    SelectInList(CItemData::TypeCard, m_train);
    bool editMode = false;
    m_dialogs.Then<CDlgCard>([&editMode](CDlgCard& sheet) {
        // A sheet with three pages is taken as the edit form of the card.
        editMode = sheet.GetPageCount() == 3;
        sheet.reject();
    });
    m_frame->OnCommand(EditSelected);
    EXPECT_TRUE(editMode);
}

// Another program removes the last field of the template of the card being edited: Done tells
// that the wallet changed, and the sheet opens again on the template as it is now, with the
// edits of the fields it still has; Done then saves them.
TEST_F(DeviceCommandsTest, ACardWhoseTemplateChangedMeanwhileKeepsItsEditsInItsSheet)
{
    CCard train;
    train.SetId(m_train);
    ASSERT_EQ(Wallet().Load(&train, 0), 1);
    const QString templateId = FromText(train.GetTemplateId());
    // This field's row is the inspector's last, and it is removed while the sheet is open.
    const int removedField = LastFieldOf(Wallet(), templateId);
    ShowList(m_travel);
    SelectInList(CItemData::TypeCard, m_train);
    // Dismisses the changed-elsewhere message that Done raises.
    m_prompts.answerMessage(platform::PromptAnswer::Ok);
    m_dialogs.Then<CDlgCard>([&](CDlgCard& sheet) {
        CCardInspector& inspector = *sheet.DetailsPage().Inspector();
        inspector.GetEdit(0)->setText(QStringLiteral("Night train"));
        inspector.GetEdit(1)->setText(QStringLiteral("first typed"));
        // The last row is the removed field's, so this edit must not survive the reopening.
        inspector.GetEdit(inspector.GetRowCount() - 1)->setText(QStringLiteral("last typed"));
        // The template changes after the edits and before Done, as it would from another program.
        RemoveFieldElsewhere(m_wallet.Path(), templateId, removedField);
        PressDone(sheet);
    });
    QStringList reopened;
    m_dialogs.Then<CDlgCard>([&](CDlgCard& sheet) {
        CCardInspector& inspector = *sheet.DetailsPage().Inspector();
        for (int row = 0; row < inspector.GetRowCount(); ++row) {
            reopened << inspector.GetEdit(row)->text();
        }
        PressDone(sheet);
    });
    m_frame->OnCommand(EditSelected);

    ASSERT_EQ(m_prompts.records().size(), 1u);
    EXPECT_EQ(m_prompts.records()[0].text, ChangedElsewhereMessage());
    ASSERT_GE(reopened.size(), 2);
    EXPECT_EQ(reopened[0], QStringLiteral("Night train"));
    EXPECT_EQ(reopened[1], QStringLiteral("first typed"));
    // Rows still in the template keep their typed values; the removed field's value is dropped.
    EXPECT_FALSE(reopened.contains(QStringLiteral("last typed")));
    ASSERT_EQ(Wallet().Load(&train, 0), 1);
    EXPECT_EQ(FromText(train.GetName()), QStringLiteral("Night train"));
    // The saved card has no removed field, and its template still loads.
    EXPECT_EQ(train.GetFields()->GetFieldById(removedField, 0), nullptr);
    CTemplate cardTemplate;
    cardTemplate.SetTemplateId(ToText(templateId));
    EXPECT_EQ(Wallet().Load(&cardTemplate, 0), 1);
}

TEST_F(DeviceCommandsTest, ChangingThePasswordKeepsEveryValueUnderTheNewOne)
{
    CCard card;
    card.SetId(m_train);
    ASSERT_EQ(Wallet().Load(&card, 0), 1);
    // A note is saved so that a value besides the name must survive the change.
    card.SetNotes(u"Seat 42");
    ASSERT_EQ(Wallet().Save(&card), 1);

    // Cancelled at the new password: nothing changes.
    m_dialogs.Then<CDlgPasswordChangeStatus>([](CDlgPasswordChangeStatus&) {});
    m_dialogs.ThenCancel<CDlgPasswordType>();
    m_frame->OnCommand(ChangePassword);
    EXPECT_EQ(Wallet().Authenticate(u"secret"), 1);

    m_dialogs.Then<CDlgPasswordChangeStatus>([](CDlgPasswordChangeStatus&) {});
    m_dialogs.Then<CDlgPasswordType>([](CDlgPasswordType& dialog) {
        FindControl<QRadioButton>(&dialog, DlgPasswordTypeControl::DeviceAlphanumeric)
            ->setChecked(true);
        PressDone(dialog);
    });
    // The new password is typed into two password dialogs in turn.
    m_dialogs.Then<CPasswordDialog>(TypePassword(QStringLiteral("newer")));
    m_dialogs.Then<CPasswordDialog>(TypePassword(QStringLiteral("newer")));
    m_dialogs.Then<CDlgPasswordChangeStatus>([](CDlgPasswordChangeStatus&) {});
    m_prompts.answerMessage(platform::PromptAnswer::Ok);
    m_frame->OnCommand(ChangePassword);
    ASSERT_FALSE(m_prompts.records().empty());
    EXPECT_EQ(m_prompts.records().back().text, QStringLiteral("Password changed successfully."));

    // A second connection reads every value with the new password only.
    CDataLayer reread;
    ASSERT_EQ(reread.Connect(ToText(m_wallet.Path())), CDataLayer::ConnectOk);
    EXPECT_EQ(reread.Authenticate(u"secret"), 0);
    ASSERT_EQ(reread.Authenticate(u"newer"), 1);
    CCard readBack;
    readBack.SetId(m_train);
    ASSERT_EQ(reread.Load(&readBack, 0), 1);
    EXPECT_EQ(FromText(readBack.GetName()), QStringLiteral("Train"));
    EXPECT_EQ(FromText(readBack.GetNotes()), QStringLiteral("Seat 42"));
}

TEST_F(DeviceCommandsTest, FindOpensTheFoundCardInItsSheet)
{
    // The search is run with accept, its single result is clicked, and then the dialog is closed.
    m_dialogs.Then<CDlgFind>([](CDlgFind& dialog) {
        FindControl<QLineEdit>(&dialog, DlgFindControl::DeviceText)
            ->setText(QStringLiteral("Train"));
        dialog.accept();
        auto* results = dialog.findChild<QTreeWidget*>();
        ASSERT_NE(results, nullptr);
        ASSERT_EQ(results->topLevelItemCount(), 1);
        results->setCurrentItem(results->topLevelItem(0));
        emit results->itemClicked(results->topLevelItem(0), 0);
        dialog.reject();
    });
    m_dialogs.Then<CDlgCard>([](CDlgCard& sheet) {
        EXPECT_EQ(sheet.DetailsPage().Inspector()->GetEdit(0)->text(), QStringLiteral("Train"));
        sheet.reject();
    });
    m_frame->OnCommand(Find);
    // The comparison covers every dialog shown so far, so the CDlgPassword1 entry comes before
    // Find.
    EXPECT_EQ(m_dialogs.Shown(),
              (QStringList{QStringLiteral("CDlgPassword1"), QStringLiteral("CDlgFind"),
                           QStringLiteral("CDlgCard")}));
}

// RefusedCommandName indexes names by this order, so the two must change together.
enum class RefusedCommand
{
    NewCategory,
    EditCategory,
    EditCard,
    ToggleFavorite,
    DeleteCard,
    PasteCopiedCard,
};

// Whether the command reads the wallet before it writes: once another program changed the
// password, that read is what is refused, and the user is asked to log in again.
bool ReadsFirst(RefusedCommand command)
{
    return command == RefusedCommand::NewCategory || command == RefusedCommand::EditCategory ||
           command == RefusedCommand::EditCard;
}

// The message of a command whose change the wallet refused with no reason of its own.
int OwnRefusalText(RefusedCommand command)
{
    switch (command) {
    case RefusedCommand::NewCategory:
    case RefusedCommand::EditCategory:
        return RefusedWriteText::CategoryNotSaved;
    case RefusedCommand::EditCard:
        return RefusedWriteText::CardNotSaved;
    case RefusedCommand::ToggleFavorite:
        return RefusedWriteText::FavoriteNotChanged;
    case RefusedCommand::DeleteCard:
        return RefusedWriteText::ItemNotDeleted;
    case RefusedCommand::PasteCopiedCard:
        return RefusedWriteText::ItemNotPasted;
    }
    // This return is reached only for a value outside the listed cases.
    return 0;
}

// Every change this program then makes is refused, told to the user with the reason or else
// in the command's own words, and shown nowhere as done.
class DeviceRefusedWriteTest
    : public DeviceCommandsTest,
      public testing::WithParamInterface<std::tuple<RefusedCommand, Refusal>>
{
protected:
    // What both forms show, item by item.
    QStringList Shown()
    {
        QStringList texts;
        // Tree items come in iterator order, then list rows, so the comparison also catches moved
        // or renamed items.
        for (QTreeWidgetItemIterator it(&Tree()); *it != nullptr; ++it) {
            texts << (*it)->text(0);
        }
        for (int row = 0; row < List().count(); ++row) {
            texts << List().item(row)->text();
        }
        return texts;
    }

    // Shows and selects what the command acts on.
    void Prepare(RefusedCommand command)
    {
        switch (command) {
        case RefusedCommand::NewCategory:
            ShowList(m_travel);
            break;
        case RefusedCommand::EditCategory:
            ShowTree();
            SelectInTree(CItemData::TypeCategory, m_work);
            break;
        case RefusedCommand::EditCard:
        case RefusedCommand::ToggleFavorite:
        case RefusedCommand::DeleteCard:
            ShowList(m_travel);
            SelectInList(CItemData::TypeCard, m_train);
            break;
        // Train is copied from Travel, and the list is moved to Work so the paste targets Work.
        case RefusedCommand::PasteCopiedCard:
            ShowList(m_travel);
            SelectInList(CItemData::TypeCard, m_train);
            m_frame->OnCommand(Copy);
            ShowList(m_work);
            break;
        }
    }

    void Execute(RefusedCommand command)
    {
        // A delete asks first; the report of the refused write is the last message.
        if (command == RefusedCommand::DeleteCard) {
            // Answers are queued before the command runs: Yes confirms the delete, and Ok
            // dismisses the final warning.
            m_prompts.answerMessage(platform::PromptAnswer::Yes);
        }
        m_prompts.answerMessage(platform::PromptAnswer::Ok);
        // The refused read asks for the password again; the user cancels.
        const bool readRefused =
            std::get<1>(GetParam()) == Refusal::ChangedElsewhere && ReadsFirst(command);
        if (readRefused) {
            m_dialogs.ThenCancel<CDlgPassword1>();
        }
        switch (command) {
        case RefusedCommand::NewCategory:
            // When the read is refused, the dialog never opens, so nothing is queued for it.
            if (!readRefused) {
                m_dialogs.Then<CDlgCategory>(CategoryNamed(QStringLiteral("Garden")));
            }
            m_frame->OnCommand(NewCategory);
            break;
        case RefusedCommand::EditCategory:
            if (!readRefused) {
                m_dialogs.Then<CDlgCategory>(CategoryNamed(QStringLiteral("Jobs")));
            }
            m_frame->OnCommand(EditSelected);
            break;
        case RefusedCommand::EditCard:
            // Refused for no reason of the wallet's, the edits come back; the user gives up.
            if (!readRefused) {
                // Done is refused and the sheet opens again with the edits; the second script
                // cancels it.
                m_dialogs.Then<CDlgCard>(NameAndDone(QStringLiteral("Ferry")));
                m_dialogs.ThenCancel<CDlgCard>();
            }
            m_frame->OnCommand(EditSelected);
            break;
        case RefusedCommand::ToggleFavorite:
            m_frame->OnCommand(Favorite);
            break;
        case RefusedCommand::DeleteCard:
            m_frame->OnCommand(Delete);
            break;
        case RefusedCommand::PasteCopiedCard:
            m_frame->OnCommand(Paste);
            break;
        }
    }
};

TEST_P(DeviceRefusedWriteTest, TellsTheUserWhatWasRefusedAndShowsNothingAsDone)
{
    const auto [command, refusal] = GetParam();
    // The snapshots are taken before the wallet is made to refuse, while it can still be read.
    Prepare(command);
    const QStringList wallet = WalletContents(Wallet());
    const QStringList shownBefore = Shown();
    const std::size_t toldBefore = m_prompts.records().size();
    // Works on the program's own connection, so other readers are unaffected.
    MakeWalletRefuse(m_wallet.Path(), m_programConnection, refusal);

    Execute(command);

    const std::vector<platform::PromptRecord> told = m_prompts.records();
    // A changed password makes Paste unavailable, as in the earlier test, so nothing is told.
    if (refusal == Refusal::ChangedElsewhere && command == RefusedCommand::PasteCopiedCard) {
        // Whether the held card may go there can no longer be read: Paste is not offered.
        EXPECT_EQ(told.size(), toldBefore);
    } else {
        ASSERT_GT(told.size(), toldBefore) << "a refused change is told";
        // A changed password is told in the shared message; any other refusal uses the command's
        // own text from OwnRefusalText.
        EXPECT_EQ(told.back().text, refusal == Refusal::ChangedElsewhere
                                        ? ChangedElsewhereMessage()
                                        : LoadResString(Edition::Device, OwnRefusalText(command)));
        EXPECT_EQ(told.back().icon, platform::PromptIcon::Warning);
        EXPECT_EQ(told.back().caption, QStringLiteral("Vessik"));
    }
    CDataLayer reopened;
    // The refusal decides whether the program's wallet or a reopened one is read back.
    CDataLayer& reader = ReaderAfterRefusal(refusal, CurrentWallet(), reopened, m_wallet.Path());
    EXPECT_EQ(WalletContents(reader), wallet);
    CCard train;
    train.SetId(m_train);
    ASSERT_EQ(reader.Load(&train, 1), 1);
    // Train's favourite flag stays 0, including after a refused ToggleFavorite.
    EXPECT_EQ(train.IsFavorite(), 0);
    // When a read was refused and the password prompt cancelled, the wallet is closed, so the test
    // waits for it and both views end up empty.
    if (refusal == Refusal::ChangedElsewhere && ReadsFirst(command)) {
        // Without the new password the wallet closes: nothing of it is shown any more.
        EXPECT_TRUE(testsupport::WaitUntil([] { return CurrentWallet() == nullptr; }));
        EXPECT_EQ(Shown(), QStringList());
    } else {
        EXPECT_EQ(Shown(), shownBefore);
    }
}

std::string
RefusedCommandName(const testing::TestParamInfo<std::tuple<RefusedCommand, Refusal>>& info)
{
    const char* const names[] = {"NewCategory",    "EditCategory", "EditCard",
                                 "ToggleFavorite", "DeleteCard",   "PasteCopiedCard"};
    // The name is the command's entry plus the refusal's name, for example "DeleteCard" followed
    // by RefusalName's text.
    return std::string(names[static_cast<int>(std::get<0>(info.param))]) +
           RefusalName(std::get<1>(info.param));
}

// Six commands times two refusals give twelve instances.
INSTANTIATE_TEST_SUITE_P(
    EveryItemCommand, DeviceRefusedWriteTest,
    testing::Combine(testing::Values(RefusedCommand::NewCategory, RefusedCommand::EditCategory,
                                     RefusedCommand::EditCard, RefusedCommand::ToggleFavorite,
                                     RefusedCommand::DeleteCard, RefusedCommand::PasteCopiedCard),
                     testing::Values(Refusal::ChangedElsewhere, Refusal::Refused)),
    RefusedCommandName);

} // namespace
