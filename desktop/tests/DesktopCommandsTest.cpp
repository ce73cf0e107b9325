#include "CardsView.h"
#include "DesktopCommandRules.h"
#include "DesktopRecentFileList.h"
#include "DetailsView.h"
#include "DlgCard.h"
#include "DlgDbInfo.h"
#include "DlgOptions.h"
#include "DlgTemplatesCurrView.h"
#include "MainFrame.h"
#include "NavigatorPanes.h"
#include "PageNavigator.h"
#include "TemplatesView.h"
#include "WebLinks.h"
#include "brennic/ObjectLists.h"
#include "harbel/testing/ScopedHarbelDouble.h"
#include "platform/ProgramFolder.h"
#include "platform/ScriptedUiPrompts.h"
#include "platform/UrlOpener.h"
#include "support/DesktopTestFixtures.h"
#include "testsupport/ModalDialogScript.h"
#include "walletui/AppSettings.h"
#include "walletui/CardInspector.h"
#include "walletui/ControlIds.h"
#include "walletui/CustomEdit.h"
#include "walletui/DlgCategory.h"
#include "walletui/DlgFind.h"
#include "walletui/DlgPassword1.h"
#include "walletui/DlgPasswordType.h"
#include "walletui/DlgTemplates.h"
#include "walletui/Edition.h"
#include "walletui/PasswordChange.h"
#include "walletui/StringTable.h"
#include "walletui/WalletText.h"
#include "walletui/WindowHelpers.h"
#include "walletui/testing/DialogSteps.h"
#include "walletui/testing/DrawnPixels.h"
#include "walletui/testing/ItemViewTestWallet.h"
#include "walletui/testing/PasswordChangedElsewhere.h"
#include "walletui/testing/WalletContents.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <optional>

namespace {

using platform::PromptAnswer;

// A shown main frame over a wallet of two top-level categories: "Personal" with the cards
// "Bank" (a favourite, with notes) and "Shop", and "Work" with the sub-category "Projects"
// holding the card "Plans". Prompts are scripted and addresses recorded.
class DesktopCommandsTest : public DesktopProgramTest
{
protected:
    DesktopCommandsTest()
    {
        m_settings.StartupType = 0;
        CTemplateList templates;
        EXPECT_EQ(m_wallet.Layer().Load(&templates), 1);
        EXPECT_GT(templates.GetCount(), 1);
        m_templateId = FromText(templates.GetTemplate(1)->GetTemplateId());
        m_personalId = m_wallet.AddCategory(QStringLiteral("Personal"));
        m_workId = m_wallet.AddCategory(QStringLiteral("Work"));
        m_projectsId = m_wallet.AddCategory(QStringLiteral("Projects"), m_workId);
        m_bankId = AddCardWithTemplate(QStringLiteral("Bank"), m_personalId, true);
        m_shopId = AddCardWithTemplate(QStringLiteral("Shop"), m_personalId, false);
        m_plansId = AddCardWithTemplate(QStringLiteral("Plans"), m_projectsId, false);
    }

    int AddCardWithTemplate(const QString& name, int categoryId, bool favorite)
    {
        CCard card;
        card.SetName(ToText(name));
        card.SetCategoryId(categoryId);
        card.SetFavorite(favorite ? 1 : 0);
        card.SetTemplateId(ToText(m_templateId));
        if (favorite) {
            card.SetNotes(u"Branch in town");
        }
        EXPECT_EQ(m_wallet.Layer().Save(&card), 1);
        return static_cast<int>(card.GetId());
    }

    CMainFrame& Frame()
    {
        if (!m_frame) {
            m_frame = std::make_unique<CMainFrame>();
            m_installedShell.emplace(*m_frame);
            m_frame->resize(1400, 900);
            m_frame->show();
            m_frame->activateWindow();
            m_frame->RefreshAfterOpen();
        }
        return *m_frame;
    }

    CCustomTreeCtrl& Tree() { return Frame().Categories().Tree(); }
    CCustomListCtrl& List() { return Frame().CardsView()->List(); }

    void FocusTreeOn(CItemData::Type type, int id)
    {
        Tree().setCurrentItem(Tree().FindItem(type, id));
        Tree().setFocus();
        QApplication::processEvents();
    }

    void FocusListOnCard(int categoryId, int cardId)
    {
        FocusTreeOn(CItemData::TypeCategory, categoryId);
        const int row = List().FindItem(CItemData::TypeCard, cardId);
        ASSERT_GE(row, 0);
        List().setCurrentRow(row);
        List().setFocus();
        QApplication::processEvents();
    }

    QAction& Action(int commandId)
    {
        QAction* action = Frame().CommandAction(commandId);
        EXPECT_NE(action, nullptr) << commandId;
        return *action;
    }

    // As a menu item, toolbar button or accelerator would: only an enabled command runs.
    void Trigger(int commandId) { Frame().OnCommand(commandId); }

    std::unique_ptr<CCard> StoredCard(int id)
    {
        auto card = std::make_unique<CCard>();
        card->SetId(id);
        EXPECT_EQ(m_wallet.Layer().Load(card.get(), 0), 1);
        return card;
    }

    static void Rename(CDlgCard& dialog, const QString& name)
    {
        ASSERT_NE(dialog.Inspector().GetEdit(0), nullptr);
        dialog.Inspector().GetEdit(0)->setText(name);
    }

    platform::RecordingUrlOpener m_urls;
    platform::ScopedService<platform::UrlOpener> m_installedUrls{m_urls};
    QString m_templateId;
    int m_personalId = 0;
    int m_workId = 0;
    int m_projectsId = 0;
    int m_bankId = 0;
    int m_shopId = 0;
    int m_plansId = 0;
    std::unique_ptr<CMainFrame> m_frame;
    std::optional<ScopedEditionHooks> m_installedShell;
};

TEST_F(DesktopCommandsTest, ActionsFollowTheFocusedSelection)
{
    Frame();
    FocusTreeOn(CItemData::TypeCategory, m_personalId);
    EXPECT_TRUE(Action(CommandId::Cut).isEnabled());
    EXPECT_FALSE(Action(CommandId::Copy).isEnabled());
    EXPECT_TRUE(Action(CommandId::NewCard).isEnabled());
    EXPECT_FALSE(Action(CommandId::ToggleFavorite).isEnabled());

    Tree().setCurrentItem(Tree().RootItem());
    QApplication::processEvents();
    EXPECT_FALSE(Action(CommandId::Cut).isEnabled());
    EXPECT_FALSE(Action(CommandId::Delete).isEnabled());
    EXPECT_TRUE(Action(CommandId::NewCategory).isEnabled());

    FocusListOnCard(m_personalId, m_bankId);
    EXPECT_TRUE(Action(CommandId::Copy).isEnabled());
    EXPECT_TRUE(Action(CommandId::TogglePasswords).isEnabled());
    EXPECT_EQ(Action(CommandId::ToggleFavorite).text(), QStringLiteral("Remove from &Favorites"));

    Frame().EasyFind().Tree().setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(Action(CommandId::NewCard).isEnabled());
    EXPECT_FALSE(Action(CommandId::Copy).isEnabled());
}

// What a right click on an item view showed: the items of its context menu.
struct ContextMenuCase
{
    const char* name;
    EasyFindList easyFind; // the list the card list shows instead of a category
    int shownCategory;     // else the category the tree selects and the list shows
    bool inTree;           // the click is on the tree, else on the card list
    CItemData::Type type;  // the item clicked; none for the list's empty space
    int id;
    bool favoriteShown;
    QString favoriteText;
    bool newCardShown;
    bool newCardEnabled;
};

TEST_F(DesktopCommandsTest, ContextMenusTakeTheMenuBarRules)
{
    Frame();
    const QString add = QStringLiteral("Add to &Favorites");
    const QString remove = QStringLiteral("Remove from &Favorites");
    const auto none = EasyFindList::None;
    const auto favorites = EasyFindList::FavoriteCards;
    const auto card = CItemData::TypeCard;
    const auto category = CItemData::TypeCategory;
    const auto nothing = CItemData::TypeNone;
    const ContextMenuCase cases[] = {
        {"favourite card", none, m_personalId, false, card, m_bankId, true, remove, true, true},
        {"plain card", none, m_personalId, false, card, m_shopId, true, add, true, true},
        {"card in favourites", favorites, 0, false, card, m_bankId, true, remove, true, false},
        {"favourites' empty space", favorites, 0, false, nothing, 0, false, {}, false, false},
        {"category in tree", none, 0, true, category, m_workId, false, {}, true, true},
        {"card of a category", none, m_projectsId, false, card, m_plansId, true, add, true, true},
    };
    for (const ContextMenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.easyFind != none) {
            Frame().EasyFind().Tree().SelectList(c.easyFind);
            Frame().EasyFind().OnSelChangedTree();
        } else if (c.shownCategory != 0) {
            FocusTreeOn(CItemData::TypeCategory, c.shownCategory);
        }
        QAbstractItemView& view = c.inTree ? static_cast<QAbstractItemView&>(Tree()) : List();
        QRect rect;
        if (c.inTree) {
            rect = Tree().visualItemRect(Tree().FindItem(c.type, c.id));
        } else if (c.type != CItemData::TypeNone) {
            rect = List().visualItemRect(List().item(List().FindItem(c.type, c.id)));
        } else {
            // Below the last item.
            const QRect last = List().visualItemRect(List().item(List().count() - 1));
            rect = QRect(last.left(), last.bottom() + 20, 1, 1);
        }
        ASSERT_TRUE(view.viewport()->rect().contains(rect.center()));
        // A right click: the press selects, the window then asks for the menu.
        QTest::mouseClick(view.viewport(), Qt::RightButton, {}, rect.center());
        QApplication::processEvents();
        ContextMenuScript script;
        QContextMenuEvent event(QContextMenuEvent::Mouse, rect.center(),
                                view.viewport()->mapToGlobal(rect.center()));
        QApplication::sendEvent(view.viewport(), &event);
        ASSERT_TRUE(script.Wait());

        const std::optional<ContextMenuEntry> favorite = script.Entry(CommandId::ToggleFavorite);
        const std::optional<ContextMenuEntry> newCard = script.Entry(CommandId::NewCard);
        EXPECT_EQ(favorite.has_value(), c.favoriteShown);
        if (favorite) {
            EXPECT_EQ(favorite->text, c.favoriteText);
            EXPECT_TRUE(favorite->enabled);
        }
        EXPECT_EQ(newCard.has_value(), c.newCardShown);
        if (newCard) {
            EXPECT_EQ(newCard->enabled, c.newCardEnabled);
        }
    }
}

// Whether the tree draws its current item in a selection highlight of the program's palette.
bool DrawsSelection(QTreeWidget& tree)
{
    const QTreeWidgetItem* item = tree.currentItem();
    if (item == nullptr) {
        return false;
    }
    const QRect row = tree.visualItemRect(item);
    const QPalette program = QApplication::palette(&tree);
    const QColor active = program.color(QPalette::Active, QPalette::Highlight);
    const QColor inactive = program.color(QPalette::Inactive, QPalette::Highlight);
    // The style shades the highlight a little.
    const auto near = [](const QColor& one, const QColor& other) {
        return qAbs(one.red() - other.red()) + qAbs(one.green() - other.green()) +
                   qAbs(one.blue() - other.blue()) <
               40;
    };
    const int highlighted =
        CountPixels(tree.viewport()->grab().toImage(), row, [&](const QColor& pixel) {
            return near(pixel, active) || near(pixel, inactive);
        });
    return highlighted > row.width();
}

TEST_F(DesktopCommandsTest, OnlyTheTreeTheCardListFollowsDrawsItsSelection)
{
    Frame();
    QTreeWidget& easyFind = Frame().EasyFind().Tree();
    const auto click = [](QTreeWidget& tree, QTreeWidgetItem* item) {
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
        QApplication::processEvents();
    };

    click(easyFind, easyFind.topLevelItem(0));
    ASSERT_EQ(Frame().CardsView()->DisplayMode(), CCustomListCtrl::CardSetRecent);
    EXPECT_TRUE(DrawsSelection(easyFind));
    EXPECT_FALSE(DrawsSelection(Tree()));

    click(Tree(), Tree().FindItem(CItemData::TypeCategory, m_personalId));
    ASSERT_EQ(Frame().CardsView()->DisplayMode(), CCustomListCtrl::CardSetCategory);
    EXPECT_TRUE(DrawsSelection(Tree()));
    EXPECT_FALSE(DrawsSelection(easyFind)) << "the recent cards are no longer shown";
    EXPECT_EQ(easyFind.currentItem(), easyFind.topLevelItem(0)) << "only its look changed";

    // Keys: down the category tree, then Shift+Tab back to the Easy Find list.
    QTest::keyClick(&Tree(), Qt::Key_Down);
    EXPECT_TRUE(DrawsSelection(Tree()));
    EXPECT_FALSE(DrawsSelection(easyFind));
    QTest::keyClick(&Tree(), Qt::Key_Tab, Qt::ShiftModifier);
    QApplication::processEvents();
    ASSERT_EQ(Frame().CardsView()->DisplayMode(), CCustomListCtrl::CardSetRecent);
    EXPECT_TRUE(DrawsSelection(easyFind));
    EXPECT_FALSE(DrawsSelection(Tree()));

    // Another wallet opened, starting with its categories.
    m_settings.StartupType = static_cast<qint32>(StartupView::Categories);
    Frame().RefreshAfterOpen();
    QApplication::processEvents();
    EXPECT_FALSE(DrawsSelection(easyFind));
    EXPECT_TRUE(DrawsSelection(Tree()));
}

TEST_F(DesktopCommandsTest, ButtonsFollowWhatASelectionChangeShowed)
{
    FocusTreeOn(CItemData::TypeCategory, m_personalId);
    List().setFocus();
    QApplication::processEvents();
    List().setCurrentRow(List().FindItem(CItemData::TypeCard, m_bankId));
    EXPECT_TRUE(Frame().DetailsView().Inspector().HasCard());
    EXPECT_TRUE(Action(CommandId::TogglePasswords).isEnabled());

    Tree().setCurrentItem(Tree().RootItem());
    EXPECT_FALSE(Frame().DetailsView().Inspector().HasCard());
    EXPECT_FALSE(Action(CommandId::TogglePasswords).isEnabled());

    Trigger(CommandId::TemplatesPage);
    QListWidget& templates = Frame().TemplatesView()->List();
    templates.setFocus();
    templates.clearSelection();
    QApplication::processEvents();
    EXPECT_FALSE(Action(CommandId::Delete).isEnabled());
    templates.setCurrentRow(0);
    EXPECT_TRUE(Action(CommandId::Delete).isEnabled());
    EXPECT_TRUE(Action(CommandId::EditSelected).isEnabled());
}

TEST_F(DesktopCommandsTest, NewCardUsesTheCategoryTemplateAndJoinsTheList)
{
    CCategory personal;
    personal.SetId(m_personalId);
    ASSERT_EQ(m_wallet.Layer().Load(&personal), 1);
    personal.SetTemplateId(ToText(m_templateId));
    ASSERT_EQ(m_wallet.Layer().Save(&personal), 1);
    FocusTreeOn(CItemData::TypeCategory, m_personalId);

    ModalDialogScript script;
    script.Then<CDlgTemplates>([this](CDlgTemplates& dialog) {
        ASSERT_NE(dialog.GetResult(), nullptr);
        EXPECT_EQ(FromText(dialog.GetResult()->GetTemplateId()), m_templateId);
        dialog.accept();
    });
    script.Then<CDlgCard>([](CDlgCard& dialog) {
        Rename(dialog, QStringLiteral("Gym"));
        dialog.accept();
    });
    Trigger(CommandId::NewCard);

    const int row = List().currentRow();
    ASSERT_GE(row, 0);
    const CItemData* item = CCustomListCtrl::ItemData(List().item(row));
    ASSERT_NE(item, nullptr);
    const std::unique_ptr<CCard> stored = StoredCard(item->GetId());
    EXPECT_EQ(FromText(stored->GetName()), QStringLiteral("Gym"));
    EXPECT_EQ(stored->GetCategoryId(), m_personalId);
    EXPECT_EQ(FromText(stored->GetTemplateId()), m_templateId);
    // A new card takes the colours of a text area: its text and its base, never the frame's.
    const QPalette system = QApplication::palette();
    EXPECT_EQ(FromText(stored->GetTextColor()), system.color(QPalette::Text).name().toUpper());
    EXPECT_EQ(FromText(stored->GetBackColor()), system.color(QPalette::Base).name().toUpper());
    EXPECT_NE(system.color(QPalette::Base), system.color(QPalette::Window));
    EXPECT_EQ(List().count(), 3);
    EXPECT_TRUE(Frame().DetailsView().Inspector().HasCard());
}

TEST_F(DesktopCommandsTest, CancelledTemplateChoiceCreatesNoCard)
{
    FocusTreeOn(CItemData::TypeCategory, m_personalId);
    const int cards = m_wallet.Rows("Card");
    ModalDialogScript script;
    script.ThenCancel<CDlgTemplates>();
    Trigger(CommandId::NewCard);
    EXPECT_EQ(m_wallet.Rows("Card"), cards);
}

TEST_F(DesktopCommandsTest, EditSelectedSavesTheCardAndRefreshesItsItem)
{
    FocusListOnCard(m_personalId, m_shopId);
    ModalDialogScript script;
    script.Then<CDlgCard>([](CDlgCard& dialog) {
        Rename(dialog, QStringLiteral("Grocer"));
        dialog.accept();
    });
    Trigger(CommandId::EditSelected);

    EXPECT_EQ(FromText(StoredCard(m_shopId)->GetName()), QStringLiteral("Grocer"));
    const int row = List().FindItem(CItemData::TypeCard, m_shopId);
    ASSERT_GE(row, 0);
    EXPECT_EQ(List().item(row)->text(), QStringLiteral("Grocer"));
}

TEST_F(DesktopCommandsTest, AFailedSaveIsReportedAndTheEditsComeBack)
{
    FocusListOnCard(m_personalId, m_shopId);
    m_wallet.ExecuteSql(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Card BEGIN "
                                       "SELECT RAISE(ABORT, 'refused'); END"));
    m_prompts.answerMessage(PromptAnswer::Ok);
    QString shownAgain;
    ModalDialogScript script;
    script.Then<CDlgCard>([](CDlgCard& dialog) {
        Rename(dialog, QStringLiteral("Grocer"));
        dialog.accept();
    });
    script.Then<CDlgCard>([&shownAgain](CDlgCard& dialog) {
        shownAgain = dialog.Inspector().GetEdit(0)->text();
        dialog.reject();
    });
    EXPECT_FALSE(Frame().EditCard(*StoredCard(m_shopId)));

    EXPECT_EQ(shownAgain, QStringLiteral("Grocer"));
    ASSERT_EQ(m_prompts.records().size(), 1u);
    EXPECT_EQ(m_prompts.records()[0].icon, platform::PromptIcon::Warning);
    EXPECT_EQ(m_prompts.records()[0].text, LoadResString(Edition::Desktop, 901));
    EXPECT_EQ(FromText(StoredCard(m_shopId)->GetName()), QStringLiteral("Shop"));
}

TEST_F(DesktopCommandsTest, NewCategoryFromTheFavouritesListGoesToTheTopLevel)
{
    Frame().EasyFind().Tree().SelectList(EasyFindList::FavoriteCards);
    Frame().EasyFind().OnSelChangedTree();
    List().setFocus();
    QApplication::processEvents();
    ModalDialogScript script;
    script.Then<CDlgCategory>([](CDlgCategory& dialog) {
        FindControl<QLineEdit>(&dialog, DlgCategoryControl::DesktopNameEdit)
            ->setText(QStringLiteral("Travel"));
        dialog.accept();
    });
    Trigger(CommandId::NewCategory);

    QTreeWidgetItem* selected = Tree().currentItem();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->text(0), QStringLiteral("Travel"));
    EXPECT_EQ(selected->parent(), Tree().RootItem());
    const CItemData* item = CCustomTreeCtrl::ItemData(selected);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(m_wallet.ParentOf(item->GetId()), 0);
    EXPECT_EQ(Frame().focusWidget(), &Tree());
}

// The card list's caption names the category it shows, also once the user renamed it; a
// renamed category that is not shown leaves the caption alone.
TEST_F(DesktopCommandsTest, RenamingTheShownCategoryRenamesTheCardListsCaption)
{
    const auto renameTo = [](const QString& name) {
        return [name](CDlgCategory& dialog) {
            FindControl<QLineEdit>(&dialog, DlgCategoryControl::DesktopNameEdit)->setText(name);
            dialog.accept();
        };
    };
    FocusTreeOn(CItemData::TypeCategory, m_personalId);
    ASSERT_EQ(Frame().CardsView()->Caption(), QStringLiteral("Personal"));
    ModalDialogScript script;
    script.Then<CDlgCategory>(renameTo(QStringLiteral("Household")));
    Trigger(CommandId::EditSelected);
    EXPECT_EQ(Frame().CardsView()->Caption(), QStringLiteral("Household"));

    Tree().setCurrentItem(Tree().FindItem(CItemData::TypeCategory, m_workId));
    Tree().setFocus();
    Frame().ShowCategory(m_personalId);
    script.Then<CDlgCategory>(renameTo(QStringLiteral("Office")));
    Trigger(CommandId::EditSelected);
    EXPECT_EQ(Frame().CardsView()->Caption(), QStringLiteral("Household"));
    EXPECT_EQ(Tree().FindItem(CItemData::TypeCategory, m_workId)->text(0),
              QStringLiteral("Office"));
}

TEST_F(DesktopCommandsTest, OptionsRestartOrStopTheIdleTimer)
{
    const auto setAutoShutdown = [](bool on) {
        return [on](QDialog& dialog) {
            FindControl<QCheckBox>(&dialog, DlgOptionsControl::AutoShutdown)->setChecked(on);
            dialog.accept();
        };
    };
    ASSERT_TRUE(Frame().IdleTimer().isActive());
    {
        ModalDialogScript script;
        script.Then<QDialog>(setAutoShutdown(false));
        Trigger(CommandId::Options);
    }
    EXPECT_FALSE(m_settings.AutoShutdown);
    EXPECT_FALSE(Frame().IdleTimer().isActive());
    {
        ModalDialogScript script;
        script.Then<QDialog>(setAutoShutdown(true));
        Trigger(CommandId::Options);
    }
    EXPECT_TRUE(Frame().IdleTimer().isActive());
}

TEST_F(DesktopCommandsTest, CopyAndPasteDuplicatesACardOnce)
{
    FocusListOnCard(m_personalId, m_bankId);
    Trigger(CommandId::Copy);
    EXPECT_EQ(m_wallet.clipboard.GetMode(), CItemClipboard::ModeCopy);
    EXPECT_TRUE(Action(CommandId::Paste).isEnabled());

    Trigger(CommandId::Paste);
    EXPECT_EQ(List().count(), 3);
    CCardList cards;
    ASSERT_EQ(m_wallet.Layer().Load(&cards, 1, m_personalId), 1);
    EXPECT_EQ(cards.GetCount(), 3);
    EXPECT_EQ(m_wallet.clipboard.GetMode(), CItemClipboard::ModeEmpty);
    EXPECT_FALSE(Action(CommandId::Paste).isEnabled());
}

TEST_F(DesktopCommandsTest, CutAndPasteMovesACategoryWithItsSubtree)
{
    FocusTreeOn(CItemData::TypeCategory, m_workId);
    Trigger(CommandId::Cut);
    FocusTreeOn(CItemData::TypeCategory, m_projectsId);
    EXPECT_FALSE(Action(CommandId::Paste).isEnabled()) << "a category into its own subtree";

    FocusTreeOn(CItemData::TypeCategory, m_personalId);
    ASSERT_TRUE(Action(CommandId::Paste).isEnabled());
    Trigger(CommandId::Paste);

    EXPECT_EQ(m_wallet.ParentOf(m_workId), m_personalId);
    EXPECT_EQ(m_wallet.ParentOf(m_projectsId), m_workId);
    EXPECT_EQ(m_wallet.CategoryOf(m_plansId), m_projectsId);
    QTreeWidgetItem* work = Tree().FindItem(CItemData::TypeCategory, m_workId);
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->parent(), Tree().FindItem(CItemData::TypeCategory, m_personalId));
    EXPECT_NE(Tree().FindItem(CItemData::TypeCategory, m_projectsId), nullptr);
    EXPECT_EQ(m_wallet.clipboard.GetMode(), CItemClipboard::ModeEmpty);
}

TEST_F(DesktopCommandsTest, DeleteAsksFirstAndNoKeepsTheCard)
{
    FocusListOnCard(m_personalId, m_shopId);
    m_prompts.answerMessage(PromptAnswer::No);
    Trigger(CommandId::Delete);
    EXPECT_TRUE(m_wallet.HasCard(m_shopId));
    EXPECT_GE(List().FindItem(CItemData::TypeCard, m_shopId), 0);

    m_prompts.answerMessage(PromptAnswer::Yes);
    Trigger(CommandId::Delete);
    EXPECT_FALSE(m_wallet.HasCard(m_shopId));
    EXPECT_EQ(List().FindItem(CItemData::TypeCard, m_shopId), -1);
    EXPECT_EQ(Frame().focusWidget(), &List());

    const std::vector<platform::PromptRecord> asked = m_prompts.records();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, QStringLiteral("Are you sure that you want to permanently delete "
                                            "this card?"));
    EXPECT_EQ(asked[0].buttons, platform::PromptButtons::YesNo);
}

TEST_F(DesktopCommandsTest, ARefusedCardDeleteSaysSoAndKeepsTheCard)
{
    FocusListOnCard(m_personalId, m_shopId);
    m_wallet.ExecuteSql(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON Card BEGIN "
                                       "SELECT RAISE(ABORT, 'refused'); END"));
    m_prompts.answerMessage(PromptAnswer::Yes);
    m_prompts.answerMessage(PromptAnswer::Ok);
    Trigger(CommandId::Delete);

    const std::vector<platform::PromptRecord> told = m_prompts.records();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1].text, QStringLiteral("The selected item could not be deleted. The wallet "
                                           "has not been changed."));
    EXPECT_EQ(told[1].icon, platform::PromptIcon::Warning);
    EXPECT_TRUE(m_wallet.HasCard(m_shopId));
    EXPECT_GE(List().FindItem(CItemData::TypeCard, m_shopId), 0);
}

TEST_F(DesktopCommandsTest, DeletingACategoryFromTheContextMenuTakesItsSubtree)
{
    FocusTreeOn(CItemData::TypeCategory, m_workId);
    m_prompts.answerMessage(PromptAnswer::Yes);
    emit Tree().commandTriggered(CommandId::Delete);

    EXPECT_FALSE(m_wallet.HasCategory(m_workId));
    EXPECT_FALSE(m_wallet.HasCategory(m_projectsId));
    EXPECT_FALSE(m_wallet.HasCard(m_plansId));
    EXPECT_EQ(Tree().FindItem(CItemData::TypeCategory, m_workId), nullptr);
    ASSERT_EQ(m_prompts.records().size(), 1u);
    EXPECT_TRUE(m_prompts.records()[0].text.startsWith(
        QStringLiteral("Are you sure that you want to permanently delete this category?")));
}

TEST_F(DesktopCommandsTest, DeletingASubtreeClearsTheCutItemInsideIt)
{
    FocusListOnCard(m_projectsId, m_plansId);
    Trigger(CommandId::Cut);
    ASSERT_EQ(m_wallet.clipboard.GetItem().GetId(), m_plansId);

    FocusTreeOn(CItemData::TypeCategory, m_workId);
    m_prompts.answerMessage(PromptAnswer::Yes);
    Trigger(CommandId::Delete);
    EXPECT_EQ(m_wallet.clipboard.GetMode(), CItemClipboard::ModeEmpty);
}

TEST_F(DesktopCommandsTest, DeletingAnotherItemWithTheSameIdKeepsTheClipboard)
{
    // A card whose id equals the id of a category that has nothing to do with it.
    const int lone = m_wallet.AddCategory(QStringLiteral("Lone"));
    int cardId = 0;
    while ((cardId = m_wallet.AddCard(QStringLiteral("Filler"), m_personalId)) < lone) {
    }
    ASSERT_EQ(cardId, lone);
    Frame();
    FocusListOnCard(m_personalId, cardId);
    Trigger(CommandId::Cut);
    ASSERT_EQ(m_wallet.clipboard.GetItem().GetType(), CItemData::TypeCard);

    FocusTreeOn(CItemData::TypeCategory, lone);
    m_prompts.answerMessage(PromptAnswer::Yes);
    Trigger(CommandId::Delete);
    ASSERT_FALSE(m_wallet.HasCategory(lone));
    EXPECT_EQ(m_wallet.clipboard.GetMode(), CItemClipboard::ModeCut);
    EXPECT_EQ(m_wallet.clipboard.GetItem().GetId(), cardId);
}

TEST_F(DesktopCommandsTest, RemovingAFavouriteTakesItOffTheFavouritesList)
{
    Frame();
    FocusListOnCard(m_personalId, m_shopId);
    Trigger(CommandId::ToggleFavorite);
    EXPECT_EQ(StoredCard(m_shopId)->IsFavorite(), 1);
    EXPECT_EQ(Action(CommandId::ToggleFavorite).text(), QStringLiteral("Remove from &Favorites"));

    Frame().EasyFind().Tree().SelectList(EasyFindList::FavoriteCards);
    Frame().EasyFind().OnSelChangedTree();
    ASSERT_EQ(Frame().CardsView()->DisplayMode(), CCustomListCtrl::CardSetFavorites);
    ASSERT_EQ(List().count(), 2);
    List().setCurrentRow(List().FindItem(CItemData::TypeCard, m_bankId));
    List().setFocus();
    QApplication::processEvents();
    Trigger(CommandId::ToggleFavorite);

    EXPECT_EQ(StoredCard(m_bankId)->IsFavorite(), 0);
    EXPECT_EQ(List().FindItem(CItemData::TypeCard, m_bankId), -1);
    EXPECT_EQ(List().count(), 1);
}

TEST_F(DesktopCommandsTest, AcceleratorsReachTheirCommandsWhicheverBarsShow)
{
    const QMap<QString, int> accelerators = {
        {QStringLiteral("Del"), CommandId::Delete},
        {QStringLiteral("Ctrl+F"), CommandId::Find},
        {QStringLiteral("Alt+Return"), CommandId::EditSelected},
        {QStringLiteral("Ctrl+N"), CommandId::NewWallet},
        {QStringLiteral("Ctrl+O"), CommandId::OpenWallet},
        {QStringLiteral("Ctrl+R"), CommandId::NewCard},
        {QStringLiteral("Ctrl+T"), CommandId::NewCategory},
        {QStringLiteral("Ctrl+P"), CommandId::TogglePasswords},
    };
    QMap<QString, int> found;
    for (const QAction* action : Frame().actions()) {
        if (!action->shortcut().isEmpty()) {
            found.insert(action->shortcut().toString(), action->data().toInt());
        }
    }
    EXPECT_EQ(found, accelerators);

    FocusListOnCard(m_personalId, m_shopId);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    Frame().menuBar()->hide();
    Frame().findChild<QToolBar*>()->hide();
    m_prompts.answerMessage(PromptAnswer::No);
    QTest::keyClick(&List(), Qt::Key_Delete);
    ASSERT_EQ(m_prompts.records().size(), 1u);
    EXPECT_EQ(m_prompts.records()[0].text,
              QStringLiteral("Are you sure that you want to permanently delete this card?"));
}

TEST_F(DesktopCommandsTest, FindOpensAFoundCardInTheCardDialog)
{
    Frame();
    ModalDialogScript script;
    script.Then<CDlgFind>([](CDlgFind& dialog) {
        FindControl<QLineEdit>(&dialog, DlgFindControl::DesktopText)
            ->setText(QStringLiteral("Plans"));
        dialog.accept();
        auto* results = FindControl<QTreeWidget>(&dialog, DlgFindControl::ResultList);
        ASSERT_EQ(results->topLevelItemCount(), 1);
        emit results->itemDoubleClicked(results->topLevelItem(0), 0);
        EXPECT_EQ(results->topLevelItem(0)->text(0), QStringLiteral("Blueprints"));
        dialog.reject();
    });
    script.Then<CDlgCard>([](CDlgCard& dialog) {
        Rename(dialog, QStringLiteral("Blueprints"));
        dialog.accept();
    });
    Trigger(CommandId::Find);
    EXPECT_EQ(FromText(StoredCard(m_plansId)->GetName()), QStringLiteral("Blueprints"));
    EXPECT_TRUE(Frame().DetailsView().Inspector().HasCard());
}

TEST_F(DesktopCommandsTest, SmallIconsTwiceChangesOnlyOnce)
{
    FocusListOnCard(m_personalId, m_bankId);
    Trigger(CommandId::SmallIcons);
    EXPECT_TRUE(m_settings.CardsViewSmallIcons);
    EXPECT_EQ(GetListViewStyle(List()), ListViewStyle::List);
    EXPECT_TRUE(Action(CommandId::SmallIcons).isChecked());
    EXPECT_FALSE(Action(CommandId::LargeIcons).isChecked());
    // The refill left nothing selected; a second Small Icons must not refill again.
    List().setCurrentRow(0);
    Trigger(CommandId::SmallIcons);
    EXPECT_EQ(List().currentRow(), 0);
    EXPECT_EQ(GetListViewStyle(List()), ListViewStyle::List);

    Trigger(CommandId::LargeIcons);
    EXPECT_FALSE(m_settings.CardsViewSmallIcons);
    EXPECT_EQ(GetListViewStyle(List()), ListViewStyle::Icon);
}

// The toolbar's buttons show the state at once, without a menu being opened first.
TEST_F(DesktopCommandsTest, TheIconSizeButtonsFollowTheTemplatesPagesCurrentViewRadios)
{
    Frame().SelectNavigatorPage(NavigatorPage::Templates);
    QApplication::processEvents();
    for (const bool small : {true, false}) {
        SCOPED_TRACE(small);
        FindControl<QRadioButton>(&Frame().TemplatesCurrView(),
                                  small ? DlgTemplatesCurrViewControl::SmallIcons
                                        : DlgTemplatesCurrViewControl::LargeIcons)
            ->click();
        EXPECT_EQ(m_settings.TemplatesViewSmallIcons, small);
        EXPECT_EQ(Action(CommandId::SmallIcons).isChecked(), small);
        EXPECT_EQ(Action(CommandId::LargeIcons).isChecked(), !small);
    }
}

TEST_F(DesktopCommandsTest, LargeIconsStoredShowTheIconGridFromTheStart)
{
    // An earlier run chose Large Icons; this start reads it back.
    m_settings.Load();
    m_settings.CardsViewSmallIcons = false;
    m_settings.Save();
    m_settings.CardsViewSmallIcons = true;
    m_settings.Load();
    ASSERT_FALSE(m_settings.CardsViewSmallIcons);

    Frame();
    QTreeWidgetItem* personal = Tree().FindItem(CItemData::TypeCategory, m_personalId);
    QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {},
                      Tree().visualItemRect(personal).center());
    QApplication::processEvents();
    ASSERT_EQ(List().count(), 2);
    EXPECT_EQ(GetListViewStyle(List()), ListViewStyle::Icon);
    const auto rectOf = [this](int cardId) {
        return List().visualItemRect(List().item(List().FindItem(CItemData::TypeCard, cardId)));
    };
    const QRect bank = rectOf(m_bankId);
    const QRect shop = rectOf(m_shopId);
    // Side by side in one row, as the icon view arranges them.
    EXPECT_EQ(bank.top(), shop.top());
    EXPECT_NE(bank.left(), shop.left());

    // The same arrangement as choosing Small Icons and then Large Icons.
    Trigger(CommandId::SmallIcons);
    Trigger(CommandId::LargeIcons);
    QApplication::processEvents();
    EXPECT_EQ(rectOf(m_bankId), bank);
    EXPECT_EQ(rectOf(m_shopId), shop);
}

// Large Icons gives every card one cell of the grid: a long name wraps under its picture and
// is shortened there, instead of taking a row of its own wider than the pane.
TEST_F(DesktopCommandsTest, ALongNameInLargeIconsKeepsToItsCell)
{
    const int longId = AddCardWithTemplate(
        QStringLiteral("Account at the Cooperative Savings Bank of the Northern Counties, held "
                       "jointly with my sister since the spring of twenty twelve"),
        m_personalId, false);
    const int unbrokenId = AddCardWithTemplate(
        QStringLiteral("Supercalifragilisticexpialidocious-membership-number-and-login"),
        m_personalId, false);
    FocusTreeOn(CItemData::TypeCategory, m_personalId);
    Trigger(CommandId::LargeIcons);
    QApplication::processEvents();
    ASSERT_EQ(GetListViewStyle(List()), ListViewStyle::Icon);
    ASSERT_EQ(List().count(), 4);

    const auto rectOf = [this](int cardId) {
        return List().visualItemRect(List().item(List().FindItem(CItemData::TypeCard, cardId)));
    };
    const int lineHeight = List().fontMetrics().lineSpacing();
    const QSize cellSize = List().gridSize();
    ASSERT_TRUE(cellSize.isValid());
    for (const int id : {longId, unbrokenId}) {
        SCOPED_TRACE(id);
        const QRect cell = rectOf(id);
        EXPECT_LE(cell.width(), cellSize.width());
        EXPECT_LE(cell.height(), List().iconSize().height() + 3 * lineHeight + 16);
        EXPECT_LT(cell.width(), List().viewport()->width() / 2);
    }
    // The long name, sorted first, shares its row with the next card.
    EXPECT_EQ(rectOf(longId).top(), rectOf(m_bankId).top());
    EXPECT_FALSE(List().horizontalScrollBar()->isVisible());
}

TEST(RecentFileEntries, LongPathsAreShortenedInTheMiddle)
{
    const struct
    {
        const char* path;
        const char* shown;
    } cases[] = {
        {"/home/ann/Family.vk2", "/home/ann/Family.vk2"},
        {"/home/ann/Documents/Household papers/wallets/Family.vk2", "/home/.../wallets/Family.vk2"},
        {"/home/ann/Documents/Household papers/Family Wallet.vk2", "/home/.../Family Wallet.vk2"},
        {"/home/ann/Documents/A wallet with a long name.vk2", "A wallet with a long name.vk2"},
        {"/home/ann/Documents/A wallet whose name is far too long.vk2",
         "A wallet whose... too long.vk2"},
        {"/a-first-folder-of-great-length/Family.vk2", "Family.vk2"},
        {"relative/folder/that/goes/on/and/on/Family.vk2", "relative/folder/.../Family.vk2"},
    };
    for (const auto& c : cases) {
        const QString shown = DesktopRecentFileList::ShortenedPath(QString::fromUtf8(c.path));
        EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.path;
        EXPECT_LE(shown.size(), DesktopRecentFileList::kMaxShownLength) << c.path;
    }
}

TEST_F(DesktopCommandsTest, TheFileMenuShortensLongRecentPathsAndPromptsTheWholeOne)
{
    QString longPath = QStringLiteral("/home/ann");
    while (longPath.size() < 130) {
        longPath += QStringLiteral("/Household papers");
    }
    longPath += QStringLiteral("/Family.vk2");
    Frame().ShowRecentFiles({longPath, QStringLiteral("/home/ann/Work.vk2")});
    QMenu* file = Frame().menuBar()->actions().at(0)->menu();
    QAction* first = nullptr;
    for (QAction* action : file->actions()) {
        if (action->data().toInt() == DesktopRecentFileList::kFirstCommand) {
            first = action;
        }
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), QStringLiteral("&1 /home/.../Family.vk2"));
    EXPECT_TRUE(first->statusTip().endsWith(longPath)) << first->statusTip().toStdString();
    // The menu stays about as wide as its own commands.
    EXPECT_LT(file->sizeHint().width(), file->fontMetrics().horizontalAdvance(longPath) / 2);
}

TEST_F(DesktopCommandsTest, IconSizeOnTheTemplatesPageLeavesTheCardListSetting)
{
    Frame();
    Trigger(CommandId::TemplatesPage);
    Trigger(CommandId::SmallIcons);
    EXPECT_TRUE(m_settings.TemplatesViewSmallIcons);
    EXPECT_FALSE(m_settings.CardsViewSmallIcons);
    EXPECT_TRUE(Action(CommandId::SmallIcons).isChecked());
}

TEST_F(DesktopCommandsTest, ViewPageSwitchesTheNavigatorAndTheMiddlePane)
{
    Frame();
    Trigger(CommandId::TemplatesPage);
    EXPECT_EQ(Frame().SelectedNavigatorPage(), NavigatorPage::Templates);
    EXPECT_NE(Frame().TemplatesView(), nullptr);
    EXPECT_EQ(Frame().CardsView(), nullptr);
    EXPECT_TRUE(Action(CommandId::TemplatesPage).isChecked());
    EXPECT_FALSE(Action(CommandId::Cut).isEnabled());

    Trigger(CommandId::CategoriesPage);
    EXPECT_EQ(Frame().SelectedNavigatorPage(), NavigatorPage::Categories);
    EXPECT_NE(Frame().CardsView(), nullptr);
    EXPECT_TRUE(Action(CommandId::CategoriesPage).isChecked());
    // The new card list is followed too.
    FocusListOnCard(m_personalId, m_bankId);
    EXPECT_TRUE(Action(CommandId::Copy).isEnabled());
}

TEST_F(DesktopCommandsTest, HelpLinksOpenTheirWebAddress)
{
    Frame();
    Trigger(CommandId::TechnicalSupport);
    Trigger(CommandId::VessikOnTheWeb);
    const QList<QUrl> opened = m_urls.opened();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], QUrl(GetWebLink(4)));
    EXPECT_EQ(opened[1], QUrl(GetWebLink(0)));
}

// The id of the wallet's category of that name; 0 when there is none.
int CategoryNamed(CDataLayer& wallet, const QString& name)
{
    CCategoryList categories;
    EXPECT_EQ(wallet.Load(&categories, 0), 1);
    for (int i = 0; i < categories.GetCount(); ++i) {
        if (FromText(categories.GetCategory(i)->GetName()) == name) {
            return static_cast<int>(categories.GetCategory(i)->GetId());
        }
    }
    return 0;
}

// Import and Export hands the open wallet to Harbel; when Harbel changed it every pane shows
// the change. Without Harbel nothing happens and nothing is said.
TEST_F(DesktopCommandsTest, ImportAndExportShowsWhatHarbelChanged)
{
    Frame();
    {
        QTemporaryDir emptyFolder;
        platform::ProgramFolder folder(emptyFolder.path());
        platform::ScopedService<platform::ProgramFolder> useFolder(folder);
        Trigger(CommandId::ImportExport);
    }
    EXPECT_TRUE(m_prompts.records().empty());

    harbel::testing::ScopedHarbelDouble harbelDouble;
    harbelDouble.State().importedCategoryName = u"From Elsewhere";
    ASSERT_TRUE(Action(CommandId::ImportExport).isEnabled());
    Action(CommandId::ImportExport).trigger();

    EXPECT_EQ(harbelDouble.State().importExportCalls, 1);
    const int imported = CategoryNamed(m_wallet.Layer(), QStringLiteral("From Elsewhere"));
    ASSERT_NE(imported, 0);
    EXPECT_NE(Tree().FindItem(CItemData::TypeCategory, imported), nullptr);
    EXPECT_TRUE(m_prompts.records().empty());
}

// Change Password decrypts everything, asks for the new password twice, encrypts everything
// under it and says so; the wallet then opens with the new password only.
TEST_F(DesktopCommandsTest, ChangePasswordReencryptsTheWalletUnderTheNewPassword)
{
    Frame();
    ModalDialogScript script;
    ScriptDesktopPasswordChange(script, QStringLiteral("new secret"));
    m_prompts.answerMessage(PromptAnswer::Ok);

    Trigger(CommandId::ChangePassword);

    ASSERT_EQ(m_prompts.records().size(), 1u);
    EXPECT_EQ(m_prompts.records()[0].text, LoadResString(Edition::Desktop, 138));
    CDataLayer reopened;
    ASSERT_EQ(reopened.Connect(ToText(m_wallet.Path())), CDataLayer::ConnectOk);
    EXPECT_EQ(reopened.Authenticate(u"secret"), 0);
    ASSERT_EQ(reopened.Authenticate(u"new secret"), 1);
    CCard bank;
    bank.SetId(m_bankId);
    ASSERT_EQ(reopened.Load(&bank, 0), 1);
    EXPECT_EQ(FromText(bank.GetName()), QStringLiteral("Bank"));
    EXPECT_EQ(FromText(bank.GetNotes()), QStringLiteral("Branch in town"));
}

// The commands that write to the wallet, each run after another program changed the wallet's
// password (the password change: while it asks for the new one).
enum class WriteCommand
{
    EditCard,
    NewCategory,
    DeleteCard,
    DeleteCategory,
    PasteCopiedCard,
    ChangePassword,
    EditCategory,
    ToggleFavorite,
};

class DesktopChangedElsewhereTest : public DesktopCommandsTest,
                                    public testing::WithParamInterface<WriteCommand>
{
protected:
    void Run(WriteCommand command)
    {
        // A delete asks first; the report of the refused write is the last message.
        if (command == WriteCommand::DeleteCard || command == WriteCommand::DeleteCategory) {
            m_prompts.answerMessage(PromptAnswer::Yes);
        }
        m_prompts.answerMessage(PromptAnswer::Ok);
        ModalDialogScript script;
        switch (command) {
        case WriteCommand::EditCard:
            FocusListOnCard(m_personalId, m_shopId);
            ChangePasswordElsewhere(m_wallet.Path());
            // The card's read is refused first: the user is asked to log in again, and cancels.
            script.ThenCancel<CDlgPassword1>();
            Trigger(CommandId::EditSelected);
            break;
        case WriteCommand::NewCategory:
            FocusTreeOn(CItemData::TypeCategory, m_personalId);
            ChangePasswordElsewhere(m_wallet.Path());
            // So is the read of the templates the dialog offers.
            script.ThenCancel<CDlgPassword1>();
            Trigger(CommandId::NewCategory);
            break;
        case WriteCommand::DeleteCard:
            FocusListOnCard(m_personalId, m_shopId);
            ChangePasswordElsewhere(m_wallet.Path());
            Trigger(CommandId::Delete);
            break;
        case WriteCommand::DeleteCategory:
            FocusTreeOn(CItemData::TypeCategory, m_workId);
            ChangePasswordElsewhere(m_wallet.Path());
            Trigger(CommandId::Delete);
            break;
        case WriteCommand::PasteCopiedCard:
            FocusListOnCard(m_personalId, m_bankId);
            Trigger(CommandId::Copy);
            ChangePasswordElsewhere(m_wallet.Path());
            Trigger(CommandId::Paste);
            break;
        case WriteCommand::ChangePassword:
            Frame();
            script.Then<CDlgPasswordChangeStatus>([](CDlgPasswordChangeStatus&) {});
            script.Then<CDlgPasswordType>([this](CDlgPasswordType& dialog) {
                ChangePasswordElsewhere(m_wallet.Path());
                FindControl<QPushButton>(&dialog, IDOK)->click();
            });
            for (int entry = 0; entry < 2; ++entry) {
                script.Then<CDlgPassword1>([](CDlgPassword1& dialog) {
                    FindControl<QLineEdit>(&dialog, PasswordDialogControl::Password)
                        ->setText(QStringLiteral("new secret"));
                    FindControl<QPushButton>(&dialog, IDOK)->click();
                });
            }
            Trigger(CommandId::ChangePassword);
            break;
        case WriteCommand::EditCategory:
            FocusTreeOn(CItemData::TypeCategory, m_workId);
            ChangePasswordElsewhere(m_wallet.Path());
            script.ThenCancel<CDlgPassword1>();
            Trigger(CommandId::EditSelected);
            break;
        case WriteCommand::ToggleFavorite:
            FocusListOnCard(m_personalId, m_shopId);
            ChangePasswordElsewhere(m_wallet.Path());
            Trigger(CommandId::ToggleFavorite);
            break;
        }
    }
};

TEST_P(DesktopChangedElsewhereTest, TellsTheUserToOpenTheWalletAgainAndSavesNothing)
{
    Frame();
    const QStringList before = WalletContents(m_wallet.Layer());

    Run(GetParam());

    const std::vector<platform::PromptRecord> told = m_prompts.records();
    if (GetParam() == WriteCommand::PasteCopiedCard) {
        // Whether the held card may go there can no longer be read: Paste is not offered.
        EXPECT_TRUE(told.empty());
    } else {
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back().text, ChangedElsewhereMessage());
        EXPECT_EQ(told.back().icon, platform::PromptIcon::Warning);
    }
    for (std::size_t index = 0; index + 1 < told.size(); ++index) {
        EXPECT_EQ(told[index].buttons, platform::PromptButtons::YesNo) << "only the question";
    }
    EXPECT_EQ(WalletContentsAfterChange(m_wallet.Path()), before);
    CDataLayer reopened;
    ASSERT_EQ(reopened.Connect(ToText(m_wallet.Path())), CDataLayer::ConnectOk);
    ASSERT_EQ(reopened.Authenticate(u"other secret"), 1) << "the other program's password holds";
    CCard shop;
    shop.SetId(m_shopId);
    ASSERT_EQ(reopened.Load(&shop, 1), 1);
    EXPECT_EQ(shop.IsFavorite(), 0) << "the favourite mark stays as it was";
}

std::string WriteCommandName(const testing::TestParamInfo<WriteCommand>& info)
{
    const char* const names[] = {"EditCard",       "NewCategory",     "DeleteCard",
                                 "DeleteCategory", "PasteCopiedCard", "ChangePassword",
                                 "EditCategory",   "ToggleFavorite"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EveryWriteCommand, DesktopChangedElsewhereTest,
                         testing::Values(WriteCommand::EditCard, WriteCommand::NewCategory,
                                         WriteCommand::DeleteCard, WriteCommand::DeleteCategory,
                                         WriteCommand::PasteCopiedCard,
                                         WriteCommand::ChangePassword, WriteCommand::EditCategory,
                                         WriteCommand::ToggleFavorite),
                         WriteCommandName);

// Wallet Information shows the open wallet's file and what it holds.
TEST_F(DesktopCommandsTest, WalletInformationDescribesTheOpenWallet)
{
    Frame();
    QString location;
    ModalDialogScript script;
    script.Then<CDlgDbInfo>([&location](CDlgDbInfo& dialog) {
        if (auto* label = FindControl<QLabel>(&dialog, DlgDbInfoControl::Location)) {
            location = label->text();
        }
        dialog.accept();
    });
    Trigger(CommandId::WalletInformation);
    EXPECT_EQ(script.Shown(), QStringList{QStringLiteral("CDlgDbInfo")});
    EXPECT_EQ(location, m_wallet.Path());
}

} // namespace
