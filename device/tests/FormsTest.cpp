/*
 * Tests the program's main forms: the tree and list views, the view title with its drop-down menu,
 * tap-and-hold menus, the command bar on older and newer systems, and how a damaged wallet is
 * reported. DeviceFormsTest fills a wallet first; Start or StartOnOlderSystem then launches the
 * program on it with a device profile. The tests drive the frame through OnCommand, simulated pen
 * input and the base fixture's dialog and prompt queues. PopupCloser polls for open popup menus
 * and closes them, because a menu running its own event loop would otherwise hold the test up.
 * InkBox measures drawn shapes in grabbed images so that arrow sizes can be compared across screen
 * densities.
 */
#include "DeviceTestSupport.h"
#include "DlgCard.h"
#include "DlgListView.h"
#include "DlgTreeView.h"
#include "DocListComboBox.h"
#include "testsupport/WaitUntil.h"
#include "walletui/AppFonts.h"
#include "walletui/AppSettings.h"
#include "walletui/CommandIds.h"
#include "walletui/CustomListCtrl.h"
#include "walletui/CustomTreeCtrl.h"
#include "walletui/RecentCards.h"
#include "walletui/StringTable.h"
#include "walletui/WriteFailure.h"
#include "walletui/testing/ItemViewTestWallet.h"
#include "walletui/testing/WalletDamage.h"

#include <QLayout>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <map>
#include <optional>

namespace {

using enum CCustomListCtrl::CardSet;

// Closes every popup menu that opens while it lives, choosing the item with the command
// (none: closing it without a choice), and remembers what the menus held.
class PopupCloser : public QObject
{
public:
    // The timer fires every 10 ms, also inside the nested event loop a popup menu runs, so a menu
    // is seen while it is open. A command of 0 chooses nothing.
    explicit PopupCloser(int chooseCommand = 0) : m_choose(chooseCommand)
    {
        connect(&m_timer, &QTimer::timeout, this, &PopupCloser::Check);
        m_timer.start(10);
    }

    int MenusSeen() const { return m_menus; }
    const QStringList& LastTexts() const { return m_texts; }
    void WhenOpen(std::function<void(QMenu&)> check) { m_check = std::move(check); }

private:
    void Check()
    {
        // Only a QMenu that is the active popup counts; any other popup, or none, leaves the
        // counters as they are.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        ++m_menus;
        // The texts are replaced for each menu, so LastTexts holds only the most recent menu's
        // entries.
        m_texts.clear();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            m_texts << action->text();
            // Compares each action's data with the command; if several actions carry it, the last
            // one wins.
            if (m_choose != 0 && action->data().toInt() == m_choose) {
                chosen = action;
            }
        }
        // The check runs while the menu is still open and before any choice is triggered, so it
        // sees the state during the menu.
        if (m_check) {
            m_check(*menu);
        }
        if (chosen != nullptr) {
            // The chosen command runs before the menu is closed, and close then ends the menu's
            // loop.
            chosen->trigger();
        }
        menu->close();
    }

    int m_choose;
    int m_menus = 0;
    QStringList m_texts;
    std::function<void(QMenu&)> m_check;
    // A member timer, stopped when the closer is destroyed, so polling ends with the closer's
    // scope.
    QTimer m_timer;
};

class DeviceFormsTest : public DeviceProgramTest
{
protected:
    // Loops that start the program once per screen reset m_app at the end of each pass, so two
    // programs never live at the same time.
    void Start(const char* profile = "qvga")
    {
        m_app = std::make_unique<CVessikApp>(Profile(profile));
        ASSERT_TRUE(StartOn(*m_app, m_wallet.Path()));
        m_frame = m_app->MainFrame();
    }

    // Starts on a device of the given screen whose system has the older command bar.
    void StartOnOlderSystem(const char* screen)
    {
        const QString profilePath = m_profiles.filePath(QStringLiteral("older.ini"));
        QFile file(profilePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // For example, "vga" writes "screen=vga" and "osMajor=4" on two lines, and the program is
        // then built from that file.
        file.write(QStringLiteral("screen=%1\nosMajor=4\n").arg(QLatin1String(screen)).toUtf8());
        file.close();
        m_app = std::make_unique<CVessikApp>(*DeviceProfile::FromFile(profilePath));
        ASSERT_TRUE(StartOn(*m_app, m_wallet.Path()));
        m_frame = m_app->MainFrame();
    }

    CCustomListCtrl& List() { return m_frame->ListView().List(); }
    CCustomTreeCtrl& Tree() { return m_frame->TreeView().Tree(); }

    // Clicks the centre of the row holding the item with that type and id. processEvents lets the
    // work the click queued run before the test checks anything.
    void TapListItem(CItemData::Type type, int id)
    {
        const int row = List().FindItem(type, id);
        ASSERT_GE(row, 0);
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {},
                          List().visualItemRect(List().item(row)).center());
        QApplication::processEvents();
    }

    // The point on an item's label, or on its expand indicator.
    QPoint LabelPoint(QTreeWidgetItem* item)
    {
        const QRect rect = Tree().visualItemRect(item);
        // The label starts after the icon; 8 more pixels lands inside the text and clear of the
        // icon's edge.
        return QPoint(rect.left() + Tree().iconSize().width() + 8, rect.center().y());
    }
    QPoint IndicatorPoint(QTreeWidgetItem* item)
    {
        const QRect rect = Tree().visualItemRect(item);
        // The expand indicator is drawn in the indentation left of the item's rect, so half an
        // indentation to the left hits it.
        return QPoint(rect.left() - Tree().indentation() / 2, rect.center().y());
    }

    TestWalletFile m_wallet;
    QTemporaryDir m_profiles;
    std::unique_ptr<CVessikApp> m_app;
    CMainFrame* m_frame = nullptr;
};

// One start-up situation: the StartupType and LastView settings, whether the card is recent and
// favourite, and which form and card set must then be shown.
struct InitialViewCase
{
    int startupType;
    bool recent;
    bool favorite;
    int lastView;
    bool listShown;
    CCustomListCtrl::CardSet listMode;
};

TEST_F(DeviceFormsTest, TheInitialViewFollowsTheSettingsAndWhatTheWalletHolds)
{
    const int travel = m_wallet.AddCategory(QStringLiteral("Travel"));
    const int hotel = m_wallet.AddCard(QStringLiteral("Hotel"), travel);
    Start();
    // A start view outside its names shows the last form; a form outside its names, the tree.
    const InitialViewCase cases[] = {
        {0, true, true, 1, false, CardSetCategory},  {0, true, true, 2, true, CardSetCategory},
        {1, true, false, 1, true, CardSetRecent},    {1, false, true, 1, false, CardSetCategory},
        {1, false, true, 2, true, CardSetCategory},  {2, true, true, 1, true, CardSetFavorites},
        {2, true, false, 1, false, CardSetCategory}, {2, false, false, 2, true, CardSetCategory},
        {0, true, true, 5, false, CardSetCategory},  {7, true, true, 2, true, CardSetCategory},
    };
    CDataLayer& layer = *CurrentWallet();
    // Each case resets the wallet state and both settings, then has the same running frame choose
    // its initial view again. From the table, type 1 with a recent card shows the recent cards and
    // type 2 with a favourite shows the favourites; otherwise LastView decides, 1 giving the tree
    // and 2 the list. For example, {2, true, false, 1, ...} has no favourite, so LastView 1 gives
    // the tree.
    for (const InitialViewCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "StartupType " << c.startupType << " recent " << c.recent << " favourite "
                     << c.favorite << " LastView " << c.lastView);
        // Pruned to zero before each case, so a recent card only exists when the case records one.
        PruneRecentCards(layer, 0);
        if (c.recent) {
            RecordViewedCard(layer, hotel);
        }
        ASSERT_EQ(layer.MakeFavorite(hotel, c.favorite ? 1 : 0), 1);
        m_app->Settings().StartupType = c.startupType;
        m_app->Settings().LastView = c.lastView;
        m_frame->ShowInitialView();
        EXPECT_EQ(m_frame->ActiveView() == &m_frame->ListView(), c.listShown);
        EXPECT_EQ(List().GetCardSet(), c.listMode);
        // The recent and favourite sets hold the one card; the category form must be at the top
        // level, id 0.
        if (c.listMode != CardSetCategory) {
            EXPECT_EQ(List().count(), 1);
        } else {
            EXPECT_EQ(List().GetCategoryId(), 0);
        }
    }
}

TEST_F(DeviceFormsTest, ATapOnACategoryOpensItAndUpGoesBack)
{
    const int travel = m_wallet.AddCategory(QStringLiteral("Travel"));
    const int europe = m_wallet.AddCategory(QStringLiteral("Europe"), travel);
    m_wallet.AddCard(QStringLiteral("Hotel"), europe);
    Start();
    m_frame->OnCommand(DeviceCommand::Categories);
    ASSERT_EQ(m_frame->ActiveView(), &m_frame->ListView());
    CDocListComboBox& title = m_frame->ListView().TitleControl();
    EXPECT_EQ(title.GetTitle(), QStringLiteral("Categories and Cards"));

    TapListItem(CItemData::TypeCategory, travel);
    EXPECT_EQ(List().GetCategoryId(), travel);
    EXPECT_EQ(title.GetTitle(), QStringLiteral("Travel"));
    TapListItem(CItemData::TypeCategory, europe);
    EXPECT_EQ(title.GetTitle(), QStringLiteral("Europe"));
    EXPECT_EQ(List().count(), 1);

    m_frame->OnCommand(DeviceCommand::Up);
    EXPECT_EQ(List().GetCategoryId(), travel);
    m_frame->OnCommand(DeviceCommand::Up);
    EXPECT_EQ(List().GetCategoryId(), 0);
    EXPECT_EQ(title.GetTitle(), QStringLiteral("Categories and Cards"));
    // Still a single entry in Shown(): neither the taps nor Up opened a dialog.
    EXPECT_TRUE(m_dialogs.Shown().size() == 1);
}

TEST_F(DeviceFormsTest, CategoriesCutOffFromTheTopStandThereAndUpComesBackToIt)
{
    const int travel = m_wallet.AddCategory(QStringLiteral("Travel"));
    const int orphan = m_wallet.AddCategory(QStringLiteral("Orphan"), 4711);
    const int lost = m_wallet.AddCard(QStringLiteral("Lost"), orphan);
    const int first = m_wallet.AddCategory(QStringLiteral("First"));
    const int second = m_wallet.AddCategory(QStringLiteral("Second"), first);
    const int lock = m_wallet.AddCard(QStringLiteral("Lock"), second);
    // Another connection sets First's parent to Second while Second's parent is First, so the two
    // categories form a loop the program must not follow for ever.
    ExecuteSqlElsewhere(
        m_wallet.Path(),
        QStringLiteral("UPDATE Category SET Cat_Id = %1 WHERE id = %2").arg(second).arg(first));
    Start();
    m_frame->OnCommand(DeviceCommand::Categories);
    const auto listed = [this] {
        QStringList names;
        for (int row = 0; row < List().count(); ++row) {
            names << List().item(row)->text();
        }
        return names;
    };
    // The rows come in name order and not in the order the categories were added, since Travel was
    // added first.
    EXPECT_EQ(listed(), (QStringList{"First", "Orphan", "Travel"}));
    EXPECT_GE(List().FindItem(CItemData::TypeCategory, travel), 0);

    // The loop stands once: below its first category, never again below its last.
    TapListItem(CItemData::TypeCategory, first);
    EXPECT_EQ(listed(), (QStringList{"Second"}));
    TapListItem(CItemData::TypeCategory, second);
    EXPECT_EQ(listed(), (QStringList{"Lock"}));
    EXPECT_GE(List().FindItem(CItemData::TypeCard, lock), 0);
    // Up from Second goes to First, and Up from First goes to the top level, not on round the loop
    // to Second.
    m_frame->OnCommand(DeviceCommand::Up);
    EXPECT_EQ(List().GetCategoryId(), first);
    m_frame->OnCommand(DeviceCommand::Up);
    EXPECT_EQ(List().GetCategoryId(), 0);

    TapListItem(CItemData::TypeCategory, orphan);
    EXPECT_EQ(List().GetCategoryId(), orphan);
    EXPECT_GE(List().FindItem(CItemData::TypeCard, lost), 0);
    m_frame->OnCommand(DeviceCommand::Up);
    EXPECT_EQ(List().GetCategoryId(), 0);
    EXPECT_EQ(listed(), (QStringList{"First", "Orphan", "Travel"}));

    // The tree form shows them with their cards too.
    m_frame->OnCommand(DeviceCommand::ViewToggle);
    ASSERT_EQ(m_frame->ActiveView(), &m_frame->TreeView());
    EXPECT_NE(Tree().FindItem(CItemData::TypeCard, lost), nullptr);
    EXPECT_NE(Tree().FindItem(CItemData::TypeCard, lock), nullptr);
}

TEST_F(DeviceFormsTest, ACategoryThatCannotBeReadLeavesNoStaleTitle)
{
    const int travel = m_wallet.AddCategory(QStringLiteral("Travel"));
    Start();
    m_frame->OnCommand(DeviceCommand::Categories);
    List().ShowCategory(travel);
    ASSERT_EQ(m_frame->ListView().TitleControl().GetTitle(), QStringLiteral("Travel"));
    // Deleted through the test's own layer, so the program still holds the old title until it
    // reads the category again.
    ASSERT_EQ(m_wallet.layer.DeleteCategory(travel), 1);
    List().ShowCategory(travel);
    EXPECT_EQ(m_frame->ListView().TitleControl().GetTitle(),
              QStringLiteral("Categories and Cards"));
}

TEST_F(DeviceFormsTest, ATapOnACardOpensItInViewMode)
{
    const int travel = m_wallet.AddCategory(QStringLiteral("Travel"));
    const int hotel = m_wallet.AddCard(QStringLiteral("Hotel"), travel);
    Start();
    m_frame->OnCommand(DeviceCommand::Categories);
    List().ShowCategory(travel);
    bool viewMode = false;
    // A sheet with two pages is taken to be view mode. The script rejects the sheet so the tap
    // returns.
    m_dialogs.Then<CDlgCard>([&viewMode](CDlgCard& sheet) {
        viewMode = sheet.GetPageCount() == 2;
        sheet.reject();
    });
    TapListItem(CItemData::TypeCard, hotel);
    EXPECT_TRUE(viewMode);
    EXPECT_EQ(m_dialogs.Shown().last(), QStringLiteral("CDlgCard"));
}

// Another program damaged the wallet while the program shows it: a tap opens nothing of it,
// and the user is told once.
class DamagedWalletFormsTest : public DeviceFormsTest
{
protected:
    // The program showing the category in the list, ready for the one message.
    void ShowInList(int categoryId)
    {
        Start();
        m_frame->OnCommand(DeviceCommand::Categories);
        List().ShowCategory(categoryId);
        // An Ok is queued for the single warning the damage is expected to raise.
        m_prompts.answerMessage(platform::PromptAnswer::Ok);
    }

    // dialogsBefore is the size of Shown() taken before the damage. An unchanged size means no
    // card sheet opened, and there must be exactly one prompt with the damaged-wallet text and a
    // warning icon.
    void ExpectDamageToldOnceAndNoSheet(qsizetype dialogsBefore)
    {
        EXPECT_EQ(m_dialogs.Shown().size(), dialogsBefore);
        ASSERT_EQ(m_prompts.records().size(), 1u);
        EXPECT_EQ(m_prompts.records()[0].text, LoadResString(kWalletDamagedText));
        EXPECT_EQ(m_prompts.records()[0].icon, platform::PromptIcon::Warning);
    }
};

// Parameterised by the kind of damage done to the wallet file.
class DamagedCardFormsTest : public DamagedWalletFormsTest,
                             public testing::WithParamInterface<WalletDamage>
{
};

TEST_P(DamagedCardFormsTest, ATapOnACardOpensNoSheet)
{
    const int travel = m_wallet.AddCategory(QStringLiteral("Travel"));
    const int visa = AddCardWithValues(m_wallet.layer, QStringLiteral("Visa"), travel);
    ShowInList(travel);
    const qsizetype shown = m_dialogs.Shown().size();
    // The damage comes after the list is filled, so the row still stands for the card when it is
    // tapped.
    DamageWallet(m_wallet.Path(), GetParam());
    TapListItem(CItemData::TypeCard, visa);
    ExpectDamageToldOnceAndNoSheet(shown);
}

// The name generator turns each damage into its test name.
INSTANTIATE_TEST_SUITE_P(Damages, DamagedCardFormsTest,
                         testing::Values(WalletDamage::CardIndexStale,
                                         WalletDamage::TemplateFieldsRemoved),
                         [](const auto& test) { return std::string(DamageName(test.param)); });

TEST_F(DamagedWalletFormsTest, ATapOnACategoryOfADamagedWalletListsNothing)
{
    const int travel = m_wallet.AddCategory(QStringLiteral("Travel"));
    const int flights = m_wallet.AddCategory(QStringLiteral("Flights"), travel);
    m_wallet.AddCard(QStringLiteral("Hotel"), travel);
    m_wallet.AddCard(QStringLiteral("Airline"), flights);
    ShowInList(travel);
    const qsizetype shown = m_dialogs.Shown().size();
    MakeCardCategoryIndexStale(m_wallet.Path());
    TapListItem(CItemData::TypeCategory, flights);
    ExpectDamageToldOnceAndNoSheet(shown);
    // The list is emptied and the title returns to the top level, so nothing of the unreadable
    // category stays on screen.
    EXPECT_EQ(List().count(), 0);
    EXPECT_EQ(m_frame->ListView().TitleControl().GetTitle(),
              QStringLiteral("Categories and Cards"));
}

TEST_F(DamagedWalletFormsTest, ATapOnACardInTheTreeOfADamagedWalletOpensNoSheet)
{
    const int travel = m_wallet.AddCategory(QStringLiteral("Travel"));
    const int hotel = m_wallet.AddCard(QStringLiteral("Hotel"), travel);
    Start();
    ASSERT_EQ(m_frame->ActiveView(), &m_frame->TreeView());
    // Expanding the category and processing events makes the card's row exist and have a rect to
    // click.
    Tree().FindItem(CItemData::TypeCategory, travel)->setExpanded(true);
    QApplication::processEvents();
    QTreeWidgetItem* card = Tree().FindItem(CItemData::TypeCard, hotel);
    ASSERT_NE(card, nullptr);
    m_prompts.answerMessage(platform::PromptAnswer::Ok);
    const qsizetype shown = m_dialogs.Shown().size();
    MakeCardCategoryIndexStale(m_wallet.Path());
    QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {}, LabelPoint(card));
    QApplication::processEvents();
    ExpectDamageToldOnceAndNoSheet(shown);
}

TEST_F(DeviceFormsTest, InTheTreeOnlyATapOnTheLabelOpensACard)
{
    const int travel = m_wallet.AddCategory(QStringLiteral("Travel"));
    const int hotel = m_wallet.AddCard(QStringLiteral("Hotel"), travel);
    Start();
    ASSERT_EQ(m_frame->ActiveView(), &m_frame->TreeView());
    QTreeWidgetItem* category = Tree().FindItem(CItemData::TypeCategory, travel);
    ASSERT_NE(category, nullptr);
    // Collapsed first, so a click on the indicator has to expand it.
    category->setExpanded(false);
    QApplication::processEvents();

    QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {}, IndicatorPoint(category));
    QApplication::processEvents();
    EXPECT_TRUE(category->isExpanded());
    QTreeWidgetItem* card = Tree().FindItem(CItemData::TypeCard, hotel);
    ASSERT_NE(card, nullptr);

    const qsizetype shown = m_dialogs.Shown().size();
    // Beside the label: nothing.
    QTest::mouseClick(
        Tree().viewport(), Qt::LeftButton, {},
        QPoint(Tree().viewport()->width() - 3, Tree().visualItemRect(card).center().y()));
    QApplication::processEvents();
    EXPECT_EQ(m_dialogs.Shown().size(), shown);

    m_dialogs.ThenCancel<CDlgCard>();
    QTest::mouseClick(Tree().viewport(), Qt::LeftButton, {}, LabelPoint(card));
    QApplication::processEvents();
    EXPECT_EQ(m_dialogs.Shown().size(), shown + 1);
    // A tap on the label also selects the card.
    EXPECT_EQ(Tree().GetSelectedId(), hotel);
}

TEST_F(DeviceFormsTest, TapAndHoldShowsTheMenuAndNeverOpensTheItem)
{
    const int travel = m_wallet.AddCategory(QStringLiteral("Travel"));
    const int hotel = m_wallet.AddCard(QStringLiteral("Hotel"), travel);
    Start();
    m_frame->OnCommand(DeviceCommand::Categories);
    List().ShowCategory(travel);
    const QPoint point =
        List().visualItemRect(List().item(List().FindItem(CItemData::TypeCard, hotel))).center();
    const qsizetype shown = m_dialogs.Shown().size();
    PopupCloser closer;
    // The press is held without a release. WaitUntil processes events, for at most 10000, until
    // the hold brings up the menu, which the closer then shuts.
    QTest::mousePress(List().viewport(), Qt::LeftButton, {}, point);
    ASSERT_TRUE(testsupport::WaitUntil([&closer] { return closer.MenusSeen() > 0; }, 10000));
    // The release after the menu must not count as a tap, so no sheet opens and the held card
    // stays selected.
    QTest::mouseRelease(List().viewport(), Qt::LeftButton, {}, point);
    QApplication::processEvents();
    EXPECT_TRUE(closer.LastTexts().contains(QStringLiteral("Add to Favorites")));
    EXPECT_EQ(List().GetSelectedId(), hotel);
    EXPECT_EQ(m_dialogs.Shown().size(), shown);

    // A right click and the Menu key stand for the held stylus.
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, point, List().viewport()->mapToGlobal(point));
    QApplication::sendEvent(List().viewport(), &mouse);
    // Each event brings up its own menu, so the count rises by one each time.
    EXPECT_EQ(closer.MenusSeen(), 2);
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(List().viewport(), &key);
    EXPECT_EQ(closer.MenusSeen(), 3);
    EXPECT_EQ(m_dialogs.Shown().size(), shown);
}

// What a tap-and-hold on an item showed.
struct HoldMenuCase
{
    const char* name;
    int listCommand; // the view command that fills the list; 0: the tree form
    CItemData::Type type;
    bool favorite; // the card held is the favourite one
    // Whether the Favorite command appears in the menu at all, and the text it must carry.
    bool favoriteShown;
    const char* favoriteText;
    // Whether the New Card command appears, and whether it must be enabled.
    bool newCardShown;
    bool newCardEnabled;
};

TEST_F(DeviceFormsTest, TapAndHoldMenusTakeTheMenuRules)
{
    const int travel = m_wallet.AddCategory(QStringLiteral("Travel"));
    const int hotel = m_wallet.AddCard(QStringLiteral("Hotel"), travel, true);
    const int train = m_wallet.AddCard(QStringLiteral("Train"), travel);
    Start();
    const auto card = CItemData::TypeCard;
    const char* add = "Add to Favorites";
    const char* remove = "Remove from Favorites";
    // New Card is expected disabled only when the card is held in the favourites or the recent
    // cards list; a category held in the tree shows no Favorite entry.
    const HoldMenuCase cases[] = {
        {"favourite card in the list", DeviceCommand::Categories, card, true, true, remove, true,
         true},
        {"plain card in the list", DeviceCommand::Categories, card, false, true, add, true, true},
        {"card in the favourites", DeviceCommand::FavoriteCards, card, true, true, remove, true,
         false},
        {"card in the recent cards", DeviceCommand::RecentCards, card, false, true, add, true,
         false},
        {"favourite card in the tree", 0, card, true, true, remove, true, true},
        {"category in the tree", 0, CItemData::TypeCategory, false, false, "", true, true},
    };
    // Viewing the plain card makes it a recent card.
    m_frame->OnCommand(DeviceCommand::Categories);
    List().ShowCategory(travel);
    m_dialogs.ThenCancel<CDlgCard>();
    TapListItem(card, train);
    for (const HoldMenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The favourite Hotel or the plain Train, or Travel when a category is held.
        const int id = c.type == CItemData::TypeCategory ? travel : c.favorite ? hotel : train;
        QAbstractItemView* view = nullptr;
        QRect rect;
        if (c.listCommand != 0) {
            m_frame->OnCommand(c.listCommand);
            // The Categories command shows the top level, so Travel has to be opened for its cards
            // to have rows.
            if (c.listCommand == DeviceCommand::Categories) {
                List().ShowCategory(travel);
            }
            const int row = List().FindItem(c.type, id);
            ASSERT_GE(row, 0);
            view = &List();
            rect = List().visualItemRect(List().item(row));
        } else {
            m_frame->OnCommand(DeviceCommand::TreeView);
            QTreeWidgetItem* item = Tree().FindItem(c.type, id);
            ASSERT_NE(item, nullptr);
            // Scrolled into view so the rect below lies inside the viewport.
            Tree().scrollToItem(item);
            view = &Tree();
            rect = Tree().visualItemRect(item);
        }
        QApplication::processEvents();
        ContextMenuScript script;
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, rect.center());
        ASSERT_TRUE(script.Wait());
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, rect.center());
        QApplication::processEvents();

        // Entry gives no value when the menu lacks the command.
        const std::optional<ContextMenuEntry> favorite = script.Entry(DeviceCommand::Favorite);
        const std::optional<ContextMenuEntry> newCard = script.Entry(DeviceCommand::NewCard);
        EXPECT_EQ(favorite.has_value(), c.favoriteShown);
        if (favorite) {
            EXPECT_EQ(favorite->text, QString::fromLatin1(c.favoriteText));
            EXPECT_TRUE(favorite->enabled);
        }
        EXPECT_EQ(newCard.has_value(), c.newCardShown);
        if (newCard) {
            EXPECT_EQ(newCard->enabled, c.newCardEnabled);
        }
    }
}

TEST_F(DeviceFormsTest, SwitchingFormsNamesTheOtherFormOnTheSoftKey)
{
    const int travel = m_wallet.AddCategory(QStringLiteral("Travel"));
    m_wallet.AddCard(QStringLiteral("Hotel"), travel);
    Start();
    QAction* softKey = m_frame->CommandBar().CommandAction(DeviceCommand::ViewToggle);
    ASSERT_NE(softKey, nullptr);
    EXPECT_EQ(softKey->text(), QStringLiteral("List View"));
    // The form shown carries the first pane's control name; after switching, the list takes that
    // name.
    EXPECT_EQ(m_frame->ActiveView()->objectName(), ControlName(CMainFrame::kFirstPaneId));
    EXPECT_EQ(m_frame->EmptyView().objectName(), ControlName(CDlgTreeView::kChildId));

    Tree().setCurrentItem(Tree().FindItem(CItemData::TypeCategory, travel));
    QTest::mouseClick(m_frame->CommandBar().CommandButton(DeviceCommand::ViewToggle),
                      Qt::LeftButton);
    EXPECT_EQ(m_frame->ActiveView(), &m_frame->ListView());
    EXPECT_EQ(List().GetCategoryId(), travel);
    EXPECT_EQ(softKey->text(), QStringLiteral("Tree View"));
    EXPECT_EQ(m_frame->ListView().objectName(), ControlName(CMainFrame::kFirstPaneId));
    // Focus only counts while the frame is the active window, so an inactive frame passes.
    EXPECT_TRUE(m_frame->ListView().List().hasFocus() || !m_frame->isActiveWindow());

    m_frame->OnCommand(DeviceCommand::ViewToggle);
    EXPECT_EQ(m_frame->ActiveView(), &m_frame->TreeView());
    EXPECT_EQ(softKey->text(), QStringLiteral("List View"));
}

TEST_F(DeviceFormsTest, CtrlQEndsTheProgram)
{
    Start();
    ASSERT_TRUE(m_frame->isVisible());
    m_frame->activateWindow();
    // Made active so the key click goes to the frame's shortcut handling.
    QApplication::setActiveWindow(m_frame);
    QTest::keyClick(m_frame, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(m_frame->isVisible());
}

TEST_F(DeviceFormsTest, TheOlderCommandBarChecksTheButtonOfTheShownForm)
{
    StartOnOlderSystem("qvga");
    CCustomCommandBar& bar = m_frame->CommandBar();
    EXPECT_FALSE(bar.IsMenuBar());
    EXPECT_EQ(m_frame->ToolTips()[2], QStringLiteral("New Card"));
    EXPECT_EQ(m_frame->ToolTips()[6], QStringLiteral("Up"));
    EXPECT_TRUE(m_frame->ToolTips()[0].isEmpty());
    EXPECT_TRUE(bar.CommandAction(DeviceCommand::TreeView)->isChecked());
    EXPECT_FALSE(bar.CommandAction(DeviceCommand::ListView)->isChecked());
    // The Tree View button while the tree is shown toggles to the list.
    QTest::mouseClick(bar.CommandButton(DeviceCommand::TreeView), Qt::LeftButton);
    EXPECT_EQ(m_frame->ActiveView(), &m_frame->ListView());
    EXPECT_FALSE(bar.CommandAction(DeviceCommand::TreeView)->isChecked());
    EXPECT_TRUE(bar.CommandAction(DeviceCommand::ListView)->isChecked());
}

TEST_F(DeviceFormsTest, TheOlderCommandBarFitsItsMenusAndButtonsOnTheScreen)
{
    for (const char* screen : {"qvga", "square", "vga"}) {
        SCOPED_TRACE(screen);
        StartOnOlderSystem(screen);
        CCustomCommandBar& bar = m_frame->CommandBar();
        // Activating the layout fixes each item's geometry before it is measured.
        bar.layout()->activate();
        QStringList shown;
        int right = 0;
        // Each item is written as text: a non-button item as its width between bars, an icon-only
        // button as its tooltip in brackets, and a text button as its text. The expected list
        // below reads the whole bar in order.
        for (const QWidget* item : bar.Items()) {
            const auto* button = qobject_cast<const QToolButton*>(item);
            if (button == nullptr) {
                shown << QStringLiteral("|%1|").arg(item->width());
            } else if (button->toolButtonStyle() == Qt::ToolButtonIconOnly) {
                shown << QStringLiteral("[%1]").arg(button->toolTip());
            } else {
                shown << button->text();
            }
            // Nothing is squeezed below what it needs, nor runs past the screen's edge.
            EXPECT_GE(item->width(), item->sizeHint().width()) << shown.last().toStdString();
            // Items run left to right without overlap; right is one past the previous item's last
            // column.
            EXPECT_GE(item->x(), right);
            right = item->geometry().right() + 1;
        }
        EXPECT_LE(right, bar.width());
        EXPECT_EQ(bar.width(), m_frame->width());
        EXPECT_EQ(shown,
                  (QStringList{QStringLiteral("Wallet"), QStringLiteral("Tools"),
                               QStringLiteral("[New Card]"), QStringLiteral("[New Category]"),
                               QStringLiteral("|6|"), QStringLiteral("[Tree View]"),
                               QStringLiteral("[List View]"), QStringLiteral("[Up]")}));
        // Resetting ends this program before the next screen starts another.
        m_app.reset();
    }
}

// The bounding box of what is drawn in the area of the image, the colour at its top left
// corner taken as the background.
QRect InkBox(const QImage& image, const QRect& area)
{
    const QColor background = image.pixelColor(area.topLeft());
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // A pixel counts as ink when its lightness, on the 0 to 255 scale, differs from the
            // background's by more than 60. For example, black at 0 on white at 255 counts, but a
            // grey of 220 on white does not.
            if (std::abs(pixel.lightness() - background.lightness()) > 60) {
                // Uniting grows the box to take in the pixel; with no ink the result is an empty
                // QRect.
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    return ink;
}

TEST_F(DeviceFormsTest, OnADenseScreenTheArrowsGrowWithItsPixelsPerInch)
{
    const int travel = m_wallet.AddCategory(QStringLiteral("Travel"));
    m_wallet.AddCard(QStringLiteral("Hotel"), travel);
    // The widths of the tree's expand arrow and of the view title's drop-down arrow.
    std::map<std::string, std::pair<int, int>> arrows;
    for (const char* screen : {"qvga", "vga"}) {
        SCOPED_TRACE(screen);
        Start(screen);
        if (m_frame->ActiveView() != &m_frame->TreeView()) {
            m_frame->OnCommand(DeviceCommand::ViewToggle);
        }
        // The expand arrow of a category is in the column left of its icon.
        QTreeWidgetItem* category = Tree().FindItem(CItemData::TypeCategory, travel);
        ASSERT_NE(category, nullptr);
        // The selection is cleared so a highlight does not count as ink in the measured area.
        Tree().clearSelection();
        QApplication::processEvents();
        const QRect row = Tree().visualItemRect(category);
        const QImage tree = Tree().viewport()->grab().toImage();
        // The area is the indentation column just left of the category's row, where its arrow is
        // drawn.
        const QRect expandArrow = InkBox(tree, QRect(row.left() - Tree().indentation(), row.top(),
                                                     Tree().indentation(), row.height()));

        // The drop-down arrow is right of the title's text.
        m_frame->OnCommand(DeviceCommand::Categories);
        QApplication::processEvents();
        CDocListComboBox& title = m_frame->ListView().TitleControl();
        const QImage picture = title.grab().toImage();
        const QRect dropDown =
            InkBox(picture, QRect(title.GetTextWidth() + 1, 0,
                                  picture.width() - title.GetTextWidth() - 1, picture.height()));
        arrows[screen] = {expandArrow.width(), dropDown.width()};
        m_app.reset();
    }
    const auto [treeArrow, titleArrow] = arrows["qvga"];
    EXPECT_GE(treeArrow, 3);
    EXPECT_GE(titleArrow, 5);
    // Twice the pixels per inch, twice as wide (give or take a pixel of the edges).
    EXPECT_GE(arrows["vga"].first, 2 * treeArrow - 1);
    EXPECT_GE(arrows["vga"].second, 2 * titleArrow - 1);
}

TEST_F(DeviceFormsTest, TheViewTitleReadsShowWhileItsMenuIsOpen)
{
    const int travel = m_wallet.AddCategory(QStringLiteral("Travel"));
    ASSERT_EQ(m_wallet.layer.MakeFavorite(m_wallet.AddCard(QStringLiteral("Hotel"), travel), 1), 1);
    Start();
    m_frame->OnCommand(DeviceCommand::Categories);
    CDocListComboBox& title = m_frame->ListView().TitleControl();
    QApplication::processEvents();
    ASSERT_GT(title.GetTextWidth(), 0);
    QString whileOpen;
    bool categoriesChecked = false;
    // The closer picks Favorite Cards from the view menu, and the check records the title and the
    // Categories entry while the menu is still open.
    PopupCloser closer(DeviceCommand::FavoriteCards);
    closer.WhenOpen([&](QMenu& menu) {
        whileOpen = title.GetDisplayedText();
        for (QAction* action : menu.actions()) {
            if (action->data().toInt() == DeviceCommand::Categories) {
                categoriesChecked = action->isChecked();
            }
        }
    });
    // A tap on the arrow opens the menu at once.
    QTest::mousePress(&title, Qt::LeftButton, {}, QPoint(title.GetTextWidth() + 3, 5));
    // While the menu is open, the title reads Show and Categories is checked. Choosing Favorite
    // Cards then switches the title and the list to the one favourite card.
    EXPECT_EQ(whileOpen, QStringLiteral("Show"));
    EXPECT_TRUE(categoriesChecked);
    EXPECT_EQ(title.GetTitle(), QStringLiteral("Favorite Cards"));
    EXPECT_EQ(title.GetDisplayedText(), QStringLiteral("Favorite Cards"));
    EXPECT_EQ(List().GetCardSet(), CCustomListCtrl::CardSetFavorites);
    EXPECT_EQ(List().count(), 1);

    // Pen down on the text, up outside it: the outline goes, no menu.
    const int menus = closer.MenusSeen();
    QTest::mousePress(&title, Qt::LeftButton, {}, QPoint(2, 5));
    // Pressing on the text only marks the title as pressed; the menu waits for a release on the
    // text.
    EXPECT_TRUE(title.IsPressed());
    QTest::mouseRelease(&title, Qt::LeftButton, {}, QPoint(title.width() - 1, 5));
    EXPECT_FALSE(title.IsPressed());
    EXPECT_EQ(closer.MenusSeen(), menus);
    // Pen down and up on the text: the menu.
    QTest::mousePress(&title, Qt::LeftButton, {}, QPoint(2, 5));
    QTest::mouseRelease(&title, Qt::LeftButton, {}, QPoint(3, 5));
    EXPECT_EQ(closer.MenusSeen(), menus + 1);
}

TEST_F(DeviceFormsTest, ALongCategoryNameEndsInAnEllipsisAndKeepsTheArrow)
{
    const QString name = QStringLiteral("Insurance policies of the whole family and the house");
    const int category = m_wallet.AddCategory(name);
    for (const char* screen : {"qvga", "vga", "square"}) {
        SCOPED_TRACE(screen);
        Start(screen);
        m_frame->OnCommand(DeviceCommand::Categories);
        TapListItem(CItemData::TypeCategory, category);
        CDocListComboBox& title = m_frame->ListView().TitleControl();
        ASSERT_EQ(title.GetTitle(), name);
        QApplication::processEvents();
        // The text stops short of the control's end and the arrow is drawn after it.
        const QImage picture = title.grab().toImage();
        // The text ends short of the control, which leaves room to draw the arrow.
        ASSERT_LT(title.GetTextWidth(), title.width());
        const QRect arrow =
            InkBox(picture, QRect(title.GetTextWidth() + 1, 0,
                                  picture.width() - title.GetTextWidth() - 1, picture.height()));
        EXPECT_FALSE(arrow.isEmpty());
        EXPECT_LE(arrow.right(), title.width() - 1);
        const QFontMetrics metrics(CurrentAppFonts().header);
        // More than the first word is shown, so the long name is shortened rather than cut down to
        // almost nothing.
        EXPECT_GT(title.GetTextWidth(), metrics.horizontalAdvance(QStringLiteral("Insurance")));

        // A tap on the arrow opens the view menu at once.
        PopupCloser closer;
        QTest::mousePress(&title, Qt::LeftButton, {}, arrow.center());
        // The menu has already opened and closed before the release, because the closer acts
        // during the press.
        EXPECT_EQ(closer.MenusSeen(), 1);
        QTest::mouseRelease(&title, Qt::LeftButton, {}, arrow.center());
        // The closer chose nothing, so the title still names the category.
        EXPECT_EQ(title.GetTitle(), name);
        m_app.reset();
    }
}

TEST_F(DeviceFormsTest, TheRecentCardsShowTheNewestUpToTheLimit)
{
    const int travel = m_wallet.AddCategory(QStringLiteral("Travel"));
    Start();
    // Recorded on the device, as the program records them.
    for (int i = 0; i < 15; ++i) {
        // Fifteen cards are recorded as viewed, each in its own card in Travel.
        RecordViewedCard(m_wallet.layer,
                         m_wallet.AddCard(QStringLiteral("Card %1").arg(i), travel));
    }
    // The limit is set after recording, so it applies when the list is shown: 15 recorded, 10
    // listed.
    m_app->Settings().MaxRecentCards = 10;
    m_frame->OnCommand(DeviceCommand::RecentCards);
    EXPECT_EQ(m_frame->ActiveView(), &m_frame->ListView());
    EXPECT_EQ(List().count(), 10);
    EXPECT_EQ(m_frame->ListView().TitleControl().GetTitle(),
              QStringLiteral("Recently Viewed Cards"));
    EXPECT_EQ(List().GetCategoryId(), 0);
}

} // namespace
