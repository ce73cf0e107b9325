/*
 * Drives the real main frame through its commands, over a small seeded wallet with scripted
 * prompts and dialogs and recorded web addresses. The DesktopCommandsTest fixture seeds the wallet
 * and creates the frame lazily. Its helpers put the focus on a tree item or a list card and
 * trigger commands the way the frame's command handler does. The tests then check the enabled,
 * checked and caption state of the actions, the context menus and the menu bar menus opened by
 * mouse or key, and what each write command leaves in the wallet. They also check the card list's
 * icon layouts, the shortened recent-file paths and how refused writes are reported. Dialogs are
 * answered by ModalDialogScript steps and message boxes by queued answers, both set up before the
 * command runs.
 */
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
#include "SplitterWndEx.h"
#include "TemplatesView.h"
#include "WebLinks.h"
#include "brennic/ObjectLists.h"
#include "harbel/testing/ScopedHarbelDouble.h"
#include "platform/ProgramFolder.h"
#include "platform/RecordingUrlOpener.h"
#include "platform/ScriptedUiPrompts.h"
#include "support/DesktopTestFixtures.h"
#include "testsupport/ModalDialogScript.h"
#include "testsupport/WaitUntil.h"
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
#include "walletui/RecentCards.h"
#include "walletui/StringTable.h"
#include "walletui/WalletText.h"
#include "walletui/WindowHelpers.h"
#include "walletui/testing/DialogSteps.h"
#include "walletui/testing/DrawnPixels.h"
#include "walletui/testing/ItemViewTestWallet.h"
#include "walletui/testing/PasswordChangedElsewhere.h"
#include "walletui/testing/RefusedWrites.h"
#include "walletui/testing/TemplateChangedElsewhere.h"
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
#include <QSplitter>
#include <QSplitterHandle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

namespace {

using platform::PromptAnswer;

// A shown main frame over a wallet of two top-level categories: "Personal" with the cards
// "Bank" (a favourite, with notes) and "Shop", and "Work" with the sub-category "Projects"
// holding the card "Plans". Prompts are scripted and addresses recorded.
class DesktopCommandsTest : public DesktopProgramTest
{
protected:
    // Seeds the wallet before any window exists, because the frame only reads it once Frame() is
    // first called. Template number 1 is used, so the EXPECT_GT before it checks that there are at
    // least two templates. Projects is created under Work, which gives later tests a two-level
    // subtree to cut, paste and delete.
    DesktopCommandsTest()
    {
        // Set before Frame() builds the window. The selection-drawing test later switches this to
        // StartupView::Categories and calls RefreshAfterOpen again to see the effect.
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

    // Saves a card with the fixture's template. Only a favourite gets notes, and the password
    // change test reads "Branch in town" back from Bank to prove the notes were re-encrypted. The
    // id is read back after Save, which is what gives the new card its id.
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

    // Built on first use, so a test may add cards or change settings before calling it and the
    // window still shows them. m_installedShell is declared after m_frame, so it is destroyed
    // first. The size leaves room for the items that the click tests require to lie inside their
    // viewport.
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

    // Both go through Frame(), so the first use also builds the window. List() needs the
    // Categories page: on the Templates page CardsView() returns null.
    CCustomTreeCtrl& Tree() { return Frame().Categories().Tree(); }
    CCustomListCtrl& List() { return Frame().CardsView()->List(); }

    // processEvents runs whatever the selection change and the focus change queued, so actions and
    // panes are up to date before the test checks them.
    void FocusTreeOn(CItemData::Type type, int id)
    {
        Tree().setCurrentItem(Tree().FindItem(type, id));
        Tree().setFocus();
        QApplication::processEvents();
    }

    // Picks the category in the tree first, so the list shows that category's cards. The ASSERT
    // only returns from this helper; the calling test carries on after a failure.
    void FocusListOnCard(int categoryId, int cardId)
    {
        FocusTreeOn(CItemData::TypeCategory, categoryId);
        const int row = List().FindItem(CItemData::TypeCard, cardId);
        ASSERT_GE(row, 0);
        List().setCurrentRow(row);
        List().setFocus();
        QApplication::processEvents();
    }

    // The frame's QAction for a command id. The tests read its enabled, checked and text state.
    QAction& Action(int commandId)
    {
        QAction* action = Frame().CommandAction(commandId);
        EXPECT_NE(action, nullptr) << commandId;
        return *action;
    }

    // As a menu item, toolbar button or accelerator would: only an enabled command runs.
    void Trigger(int commandId) { Frame().OnCommand(commandId); }

    // A fresh load from the data layer, so the result shows what was saved rather than what the
    // views hold.
    std::unique_ptr<CCard> StoredCard(int id)
    {
        auto card = std::make_unique<CCard>();
        card->SetId(id);
        EXPECT_EQ(m_wallet.Layer().Load(card.get(), 0), 1);
        return card;
    }

    // Edit 0 of the card's inspector is the name: the tests read the change back through GetName.
    static void Rename(CDlgCard& dialog, const QString& name)
    {
        ASSERT_NE(dialog.Inspector().GetEdit(0), nullptr);
        dialog.Inspector().GetEdit(0)->setText(name);
    }

    // The recording opener is installed for the whole test. m_installedUrls is declared after
    // m_urls, so it is built after it and removed before it.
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

// Four focus situations in turn: a category in the tree, the tree's root, a favourite card in the
// list, and finally the Easy Find tree. Once the focus leaves both item views, New Card and Copy
// turn off.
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
    // What the menu must show: whether the Favorites item appears and with which caption, and
    // whether New Card appears and is enabled.
    bool favoriteShown;
    QString favoriteText;
    bool newCardShown;
    bool newCardEnabled;
};

// In each row the context menu must follow the same rules as the menu bar for the item clicked. A
// card shown in the favourites list gets New Card disabled, because that list shows no category. A
// click on the list's empty space there shows neither item.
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
        // The list is set up either by choosing an Easy Find list and calling its selection
        // handler directly, or by focusing a category in the tree. The tree row does neither and
        // clicks the Work item as it stands.
        if (c.easyFind != none) {
            Frame().EasyFind().Tree().SelectList(c.easyFind);
            Frame().EasyFind().OnSelChangedTree();
        } else if (c.shownCategory != 0) {
            FocusTreeOn(CItemData::TypeCategory, c.shownCategory);
        }
        // The cast gives both branches of the conditional the same type.
        QAbstractItemView& view = c.inTree ? static_cast<QAbstractItemView&>(Tree()) : List();
        QRect rect;
        if (c.inTree) {
            rect = Tree().visualItemRect(Tree().FindItem(c.type, c.id));
        } else if (c.type != CItemData::TypeNone) {
            rect = List().visualItemRect(List().item(List().FindItem(c.type, c.id)));
        } else {
            // Below the last item.
            const QRect last = List().visualItemRect(List().item(List().count() - 1));
            // A point 20 px below the last item, which is empty list space as long as the
            // assertion that follows holds.
            rect = QRect(last.left(), last.bottom() + 20, 1, 1);
        }
        ASSERT_TRUE(view.viewport()->rect().contains(rect.center()));
        // A right click: the press selects, the window then asks for the menu.
        QTest::mouseClick(view.viewport(), Qt::RightButton, {}, rect.center());
        QApplication::processEvents();
        // The script is created before the request is sent, so it is waiting when the menu shows.
        // Wait returns false if no menu appeared.
        ContextMenuScript script;
        QContextMenuEvent event(QContextMenuEvent::Mouse, rect.center(),
                                view.viewport()->mapToGlobal(rect.center()));
        QApplication::sendEvent(view.viewport(), &event);
        ASSERT_TRUE(script.Wait());

        // Entries are found by command id, so the order of the menu and its separators does not
        // matter here.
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

// How the user opens a menu of the menu bar: a click on its title, or Alt and its letter.
enum class MenuOpening
{
    Mouse,
    Keyboard,
};

// The menu bar's menus by their titles' letters.
struct BarMenu
{
    const char* title;
    Qt::Key letter;
};

// The order matters: kBarMenus[1] is the Edit menu in the tests that follow.
constexpr BarMenu kBarMenus[] = {{"&File", Qt::Key_F},
                                 {"&Edit", Qt::Key_E},
                                 {"&View", Qt::Key_V},
                                 {"&Tools", Qt::Key_T},
                                 {"&Help", Qt::Key_H}};

class MenuBarTest : public DesktopCommandsTest
{
protected:
    // Keys reach the menu bar and the views of the active window only. The offscreen screen
    // leaves no window active once a menu closed, where a desktop gives the window its
    // activation back: so does this.
    void Activate()
    {
        Frame().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    }

    // The window must be active before any key is sent, or the Alt shortcuts would reach nothing.
    void SetUp() override { Activate(); }

    // The widget of the window that has the focus, for a failure's message.
    std::string FocusName()
    {
        const QWidget* focused = Frame().focusWidget();
        return focused == nullptr ? std::string("nothing")
                                  : std::string(focused->metaObject()->className()) + " " +
                                        focused->objectName().toStdString();
    }

    // Opens the menu as the user would and, once it shows with the keyboard's focus, takes its
    // items as they showed; then picks the choice with Return, or closes the menu with Escape.
    // Keyboard input goes to the window, as a real key press does.
    ContextMenuLayout OpenBarMenu(const BarMenu& menu, MenuOpening opening, int choice = 0)
    {
        QMenuBar& bar = *Frame().menuBar();
        if (opening == MenuOpening::Keyboard) {
            // The keystroke goes to the window handle, as a real key press would, and not straight
            // to the menu bar.
            QTest::keyClick(Frame().windowHandle(), menu.letter, Qt::AltModifier);
        } else {
            QAction* title = nullptr;
            // The title is matched on its full text, ampersand included. If two titles matched,
            // the last one would win.
            for (QAction* action : bar.actions()) {
                if (action->text() == QLatin1String(menu.title)) {
                    title = action;
                }
            }
            EXPECT_NE(title, nullptr) << menu.title;
            if (title == nullptr) {
                // An empty layout makes the caller's comparison fail without crashing.
                return {};
            }
            QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(title).center());
        }
        QMenu* shown = nullptr;
        // Waits up to 5000 ms for a QMenu popup whose window has the focus. Keys sent before that
        // point could be lost.
        EXPECT_TRUE(testsupport::WaitUntil(
            [&shown] {
                shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                return shown != nullptr && shown->windowHandle() != nullptr &&
                       QGuiApplication::focusWindow() == shown->windowHandle();
            },
            5000))
            << menu.title;
        if (shown == nullptr) {
            return {};
        }
        ContextMenuLayout items;
        for (QAction* action : shown->actions()) {
            // A separator is stored as a default entry, so comparing two layouts also compares
            // where their separators fall.
            items.push_back(action->isSeparator()
                                ? ContextMenuEntry{}
                                : ContextMenuEntry{action->data().toInt(), action->text(),
                                                   action->isEnabled()});
            // The choice is matched on the action's data, which holds the command id. Making the
            // action active lets Return trigger it.
            if (choice != 0 && action->data().toInt() == choice) {
                shown->setActiveAction(action);
            }
        }
        QTest::keyClick(shown, choice != 0 ? Qt::Key_Return : Qt::Key_Escape);
        EXPECT_TRUE(testsupport::WaitUntil(
            [] { return QApplication::activePopupWidget() == nullptr; }, 5000));
        Activate();
        // A menu opened from the keyboard and closed with Escape leaves the bar with the focus
        // until a second Escape.
        if (Frame().focusWidget() == &bar) {
            QTest::keyClick(&bar, Qt::Key_Escape);
        }
        return items;
    }
};

// A menu shows the same items, enabled and captioned alike, whether the mouse or the keyboard
// opened it: the commands follow the item view that had the focus, not the menu bar that takes
// it while a menu opened from the keyboard is open. The focus then comes back to the view.
TEST_F(MenuBarTest, EveryMenuOpenedFromTheKeyboardShowsWhatTheMouseShows)
{
    // The focused widget is captured after focusing and checked after every menu, which shows that
    // neither way of opening a menu moves the focus.
    const auto focusCard = [this] { FocusListOnCard(m_personalId, m_bankId); };
    const auto focusCategory = [this] { FocusTreeOn(CItemData::TypeCategory, m_workId); };
    const std::pair<const char*, std::function<void()>> focuses[] = {
        {"card in the card list", focusCard}, {"category in the tree", focusCategory}};
    for (const auto& [name, focus] : focuses) {
        SCOPED_TRACE(name);
        focus();
        QWidget* focused = Frame().focusWidget();
        for (const BarMenu& menu : kBarMenus) {
            SCOPED_TRACE(menu.title);
            const ContextMenuLayout byMouse = OpenBarMenu(menu, MenuOpening::Mouse);
            EXPECT_EQ(Frame().focusWidget(), focused) << FocusName();
            const ContextMenuLayout byKeyboard = OpenBarMenu(menu, MenuOpening::Keyboard);
            EXPECT_EQ(Frame().focusWidget(), focused) << FocusName();
            // Without this check, two failed openings that each returned an empty layout would
            // compare equal.
            EXPECT_FALSE(byKeyboard.empty());
            EXPECT_EQ(byKeyboard, byMouse);
        }
    }
}

// With a card selected and shown, Alt+E offers every item command the card allows, and the one
// the user picks with the keyboard acts on the card.
TEST_F(MenuBarTest, TheEditMenuFromTheKeyboardOffersAndRunsTheCardsCommands)
{
    FocusListOnCard(m_personalId, m_shopId);
    // Show Passwords needs a card in the details pane, so the test stops early if there is none.
    ASSERT_TRUE(Frame().DetailsView().Inspector().HasCard());
    const ContextMenuLayout edit = OpenBarMenu(kBarMenus[1], MenuOpening::Keyboard);
    QMap<int, bool> enabled;
    for (const ContextMenuEntry& entry : edit) {
        // QMap::value gives false for a command missing from the menu, so an absent item fails the
        // same way as a disabled one.
        enabled[entry.commandId] = entry.enabled;
    }
    for (const int command :
         {CommandId::Cut, CommandId::Copy, CommandId::Delete, CommandId::NewCard,
          CommandId::NewCategory, CommandId::EditSelected, CommandId::ToggleFavorite,
          CommandId::Find, CommandId::TogglePasswords}) {
        EXPECT_TRUE(enabled.value(command)) << command;
    }

    // Copy is chosen with Return. Afterwards the focus is back on the card list, so Paste (chosen
    // next) acts on the list.
    OpenBarMenu(kBarMenus[1], MenuOpening::Keyboard, CommandId::Copy);
    EXPECT_EQ(m_wallet.clipboard.GetMode(), CItemClipboard::ModeCopy);
    EXPECT_EQ(m_wallet.clipboard.GetItem().GetId(), m_shopId);
    EXPECT_EQ(Frame().focusWidget(), &List()) << FocusName();
    // Paste, chosen the same way, puts the copy beside the card.
    OpenBarMenu(kBarMenus[1], MenuOpening::Keyboard, CommandId::Paste);
    // Three items: Bank, Shop and the pasted copy of Shop.
    EXPECT_EQ(List().count(), 3);
}

// The Menu key as the window system delivers it: the key press to the window, then the
// request for the focused widget's context menu at its cursor.
void PressContextMenuKey(QWidget& focused)
{
    QTest::keyClick(focused.window()->windowHandle(), Qt::Key_Menu);
    // The menu's position is the point the widget reports as its cursor rectangle, mapped to
    // global coordinates for the event.
    const QPoint at = focused.inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, focused.mapToGlobal(at));
    QApplication::sendEvent(&focused, &request);
}

// The context menu key opens the focused view's menu with what the menu bar offers for it, and
// a command chosen there from the keyboard acts on the view's selection.
TEST_F(MenuBarTest, TheContextMenuKeyOffersAndRunsTheFocusedViewsCommands)
{
    struct KeyCase
    {
        const char* name;
        bool inTree;
        int choice;
    };
    const KeyCase cases[] = {{"card list", false, CommandId::Copy},
                             {"category tree", true, CommandId::Cut}};
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared in each round, so the mode and item checked below come from this round's choice.
        m_wallet.clipboard.Clear();
        if (c.inTree) {
            FocusTreeOn(CItemData::TypeCategory, m_workId);
        } else {
            FocusListOnCard(m_personalId, m_bankId);
        }
        Activate();
        QWidget* focused = Frame().focusWidget();
        ASSERT_NE(focused, nullptr);
        ContextMenuScript script(c.choice);
        PressContextMenuKey(*focused);
        ASSERT_TRUE(script.Wait());
        const std::optional<ContextMenuEntry> chosen = script.Entry(c.choice);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_TRUE(chosen->enabled);
        QApplication::processEvents();
        // In the tree, Cut leaves Work in cut mode. In the list, Copy leaves Bank in copy mode.
        EXPECT_EQ(m_wallet.clipboard.GetMode(),
                  c.inTree ? CItemClipboard::ModeCut : CItemClipboard::ModeCopy);
        EXPECT_EQ(m_wallet.clipboard.GetItem().GetId(), c.inTree ? m_workId : m_bankId);
        EXPECT_EQ(Frame().focusWidget(), focused) << FocusName();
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
        // Two colours are near when their channel differences add up to less than 40. For example
        // (48,140,198) against (50,138,200) gives 2+2+2 = 6.
        return qAbs(one.red() - other.red()) + qAbs(one.green() - other.green()) +
                   qAbs(one.blue() - other.blue()) <
               40;
    };
    const int highlighted =
        CountPixels(tree.viewport()->grab().toImage(), row, [&](const QColor& pixel) {
            return near(pixel, active) || near(pixel, inactive);
        });
    // More matching pixels than the row is wide: a row 300 px wide needs at least 301.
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

    // A click on the first Easy Find entry makes the list show the recent cards. This must hold
    // before any drawing is compared.
    click(easyFind, easyFind.topLevelItem(0));
    ASSERT_EQ(Frame().CardsView()->DisplayMode(), CCustomListCtrl::CardSetRecent);
    EXPECT_TRUE(DrawsSelection(easyFind));
    EXPECT_FALSE(DrawsSelection(Tree()));

    click(Tree(), Tree().FindItem(CItemData::TypeCategory, m_personalId));
    ASSERT_EQ(Frame().CardsView()->DisplayMode(), CCustomListCtrl::CardSetCategory);
    EXPECT_TRUE(DrawsSelection(Tree()));
    EXPECT_FALSE(DrawsSelection(easyFind)) << "the recent cards are no longer shown";
    // The Easy Find tree keeps its current item; only its highlight goes away.
    EXPECT_EQ(easyFind.currentItem(), easyFind.topLevelItem(0)) << "only its look changed";

    // Keys: down the category tree, then Shift+Tab back to the Easy Find list.
    QTest::keyClick(&Tree(), Qt::Key_Down);
    EXPECT_TRUE(DrawsSelection(Tree()));
    EXPECT_FALSE(DrawsSelection(easyFind));
    // Shift+Tab moves the focus back to the Easy Find tree, which makes the list show the recent
    // cards again, so the highlight moves back with it.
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
    // No processEvents after the selection changes: the details pane and the action must already
    // have followed by the time setCurrentRow returns.
    List().setCurrentRow(List().FindItem(CItemData::TypeCard, m_bankId));
    EXPECT_TRUE(Frame().DetailsView().Inspector().HasCard());
    EXPECT_TRUE(Action(CommandId::TogglePasswords).isEnabled());

    Tree().setCurrentItem(Tree().RootItem());
    EXPECT_FALSE(Frame().DetailsView().Inspector().HasCard());
    EXPECT_FALSE(Action(CommandId::TogglePasswords).isEnabled());

    Trigger(CommandId::TemplatesPage);
    QListWidget& templates = Frame().TemplatesView()->List();
    templates.setFocus();
    // With no template selected, Delete is off. Selecting row 0 turns on both Delete and Edit
    // without any event processing.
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
    // The category's template is set, so the template dialog should offer it as its result, which
    // the first script step checks.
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
    // The steps run in order: the template choice first, then the card dialog that names the new
    // card.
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
    // Colours are stored as upper-case "#RRGGBB" names. The inequality check below makes sure the
    // text-area base really differs from the window colour, so the test can tell them apart.
    EXPECT_EQ(FromText(stored->GetTextColor()), system.color(QPalette::Text).name().toUpper());
    EXPECT_EQ(FromText(stored->GetBackColor()), system.color(QPalette::Base).name().toUpper());
    EXPECT_NE(system.color(QPalette::Base), system.color(QPalette::Window));
    // Three items: Bank, Shop and Gym, with Gym current and shown in the details pane.
    EXPECT_EQ(List().count(), 3);
    EXPECT_TRUE(Frame().DetailsView().Inspector().HasCard());
}

TEST_F(DesktopCommandsTest, CancelledTemplateChoiceCreatesNoCard)
{
    FocusTreeOn(CItemData::TypeCategory, m_personalId);
    // The card count is read from the table itself, so a card saved and then hidden would still be
    // caught.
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
    // The list item's text shows the new name without the list being refilled by the test.
    EXPECT_EQ(List().item(row)->text(), QStringLiteral("Grocer"));
}

TEST_F(DesktopCommandsTest, AFailedSaveIsReportedAndTheEditsComeBack)
{
    FocusListOnCard(m_personalId, m_shopId);
    // RAISE(ABORT) in a BEFORE UPDATE trigger makes every UPDATE of Card fail, so the save is
    // refused while reads still work.
    m_wallet.ExecuteOnOwnConnection(
        QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON Card BEGIN "
                       "SELECT RAISE(ABORT, 'refused'); END"));
    m_prompts.answerMessage(PromptAnswer::Ok);
    QString shownAgain;
    ModalDialogScript script;
    script.Then<CDlgCard>([](CDlgCard& dialog) {
        Rename(dialog, QStringLiteral("Grocer"));
        dialog.accept();
    });
    // The dialog opens a second time with the edits the user made, and the user cancels it.
    script.Then<CDlgCard>([&shownAgain](CDlgCard& dialog) {
        shownAgain = dialog.Inspector().GetEdit(0)->text();
        dialog.reject();
    });
    // EditCard is called directly with a freshly loaded card, and returns false when nothing was
    // saved.
    EXPECT_FALSE(Frame().EditCard(*StoredCard(m_shopId)));

    EXPECT_EQ(shownAgain, QStringLiteral("Grocer"));
    ASSERT_EQ(m_prompts.records().size(), 1u);
    EXPECT_EQ(m_prompts.records()[0].icon, platform::PromptIcon::Warning);
    // The one prompt is the warning loaded as string 901. The stored name is still Shop.
    EXPECT_EQ(m_prompts.records()[0].text, LoadResString(Edition::Desktop, 901));
    EXPECT_EQ(FromText(StoredCard(m_shopId)->GetName()), QStringLiteral("Shop"));
}

// Another program removes the last field of the template of the card being edited: OK tells
// that the wallet changed, and the dialog opens again on the template as it is now, with the
// edits of the fields it still has; OK then saves them.
TEST_F(DesktopCommandsTest, ACardWhoseTemplateChangedMeanwhileKeepsItsEditsInItsDialog)
{
    // The last field is read before the frame opens. The script's first step removes it from
    // inside the open dialog, through the wallet file's path.
    const int removedField = LastFieldOf(m_wallet.Layer(), m_templateId);
    FocusListOnCard(m_personalId, m_shopId);
    m_prompts.answerMessage(PromptAnswer::Ok);
    ModalDialogScript script;
    script.Then<CDlgCard>([&](CDlgCard& dialog) {
        CCardInspector& inspector = dialog.Inspector();
        Rename(dialog, QStringLiteral("Grocer"));
        // Edit 1 and the last edit get text. Only the first should survive the reopening, since
        // the last row belongs to the removed field.
        inspector.GetEdit(1)->setText(QStringLiteral("first typed"));
        inspector.GetEdit(inspector.GetRowCount() - 1)->setText(QStringLiteral("last typed"));
        RemoveFieldElsewhere(m_wallet.Path(), m_templateId, removedField);
        dialog.accept();
    });
    QStringList reopened;
    script.Then<CDlgCard>([&reopened](CDlgCard& dialog) {
        for (int row = 0; row < dialog.Inspector().GetRowCount(); ++row) {
            reopened << dialog.Inspector().GetEdit(row)->text();
        }
        dialog.accept();
    });
    Trigger(CommandId::EditSelected);

    ASSERT_EQ(m_prompts.records().size(), 1u);
    EXPECT_EQ(m_prompts.records()[0].text, ChangedElsewhereMessage());
    ASSERT_GE(reopened.size(), 2);
    EXPECT_EQ(reopened[0], QStringLiteral("Grocer"));
    EXPECT_EQ(reopened[1], QStringLiteral("first typed"));
    // The text typed into the removed field must be gone from the reopened dialog.
    EXPECT_FALSE(reopened.contains(QStringLiteral("last typed")));
    const std::unique_ptr<CCard> stored = StoredCard(m_shopId);
    EXPECT_EQ(FromText(stored->GetName()), QStringLiteral("Grocer"));
    // The saved card holds no value for the removed field, and the template can still be loaded.
    EXPECT_EQ(stored->GetFields()->GetFieldById(removedField, 0), nullptr);
    CTemplate cardTemplate;
    cardTemplate.SetTemplateId(ToText(m_templateId));
    EXPECT_EQ(m_wallet.Layer().Load(&cardTemplate, 0), 1);
}

TEST_F(DesktopCommandsTest, NewCategoryFromTheFavouritesListGoesToTheTopLevel)
{
    // With the favourites list shown there is no category to put the new one under, so it must go
    // to the top level.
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
    // The check is made in the tree under its root item and in the wallet with parent 0, and the
    // focus moves to the tree.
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
    // The caption follows the shown category's name through Edit Selected.
    FocusTreeOn(CItemData::TypeCategory, m_personalId);
    ASSERT_EQ(Frame().CardsView()->Caption(), QStringLiteral("Personal"));
    ModalDialogScript script;
    script.Then<CDlgCategory>(renameTo(QStringLiteral("Household")));
    Trigger(CommandId::EditSelected);
    EXPECT_EQ(Frame().CardsView()->Caption(), QStringLiteral("Household"));

    // The tree's current item is Work while ShowCategory makes the list show Personal. Renaming
    // Work therefore renames its tree item and leaves the list's caption as "Household".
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
    // Starts active with the default settings.
    ASSERT_TRUE(Frame().IdleTimer().isActive());
    {
        // Each script lives in its own block, so each one ends before the next is built.
        ModalDialogScript script;
        script.Then<QDialog>(setAutoShutdown(false));
        Trigger(CommandId::Options);
    }
    EXPECT_FALSE(m_settings.AutoShutdown);
    // Accepting the dialog both stores the setting and stops the timer; turning the setting back
    // on restarts it.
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

    // "Once": the paste empties the clipboard and turns Paste off, so a second Paste cannot make a
    // second copy.
    Trigger(CommandId::Paste);
    EXPECT_EQ(List().count(), 3);
    CCardList cards;
    // The count is read from the wallet for Personal as well as from the list, so both must hold
    // three cards.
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
    // Projects lies under the cut Work, so pasting there is refused.
    EXPECT_FALSE(Action(CommandId::Paste).isEnabled()) << "a category into its own subtree";

    FocusTreeOn(CItemData::TypeCategory, m_personalId);
    ASSERT_TRUE(Action(CommandId::Paste).isEnabled());
    Trigger(CommandId::Paste);

    // The subtree moves whole: Projects stays under Work and Plans stays in Projects.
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
    // The first answer is No, so the card stays. The second Delete gets Yes.
    m_prompts.answerMessage(PromptAnswer::No);
    Trigger(CommandId::Delete);
    EXPECT_TRUE(m_wallet.HasCard(m_shopId));
    EXPECT_GE(List().FindItem(CItemData::TypeCard, m_shopId), 0);

    m_prompts.answerMessage(PromptAnswer::Yes);
    Trigger(CommandId::Delete);
    EXPECT_FALSE(m_wallet.HasCard(m_shopId));
    EXPECT_EQ(List().FindItem(CItemData::TypeCard, m_shopId), -1);
    // After the delete the focus stays on the card list.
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
    m_wallet.ExecuteOnOwnConnection(
        QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE DELETE ON Card BEGIN "
                       "SELECT RAISE(ABORT, 'refused'); END"));
    // Two answers are queued in order: Yes to the question, then Ok to the report of the refusal.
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
    // The tree's signal is emitted as its context menu would emit it, bypassing the frame's
    // command handler.
    emit Tree().commandTriggered(CommandId::Delete);

    EXPECT_FALSE(m_wallet.HasCategory(m_workId));
    EXPECT_FALSE(m_wallet.HasCategory(m_projectsId));
    // The delete takes Work, its sub-category Projects and the card Plans inside it, after one
    // question whose text starts with the category wording.
    EXPECT_FALSE(m_wallet.HasCard(m_plansId));
    EXPECT_EQ(Tree().FindItem(CItemData::TypeCategory, m_workId), nullptr);
    ASSERT_EQ(m_prompts.records().size(), 1u);
    EXPECT_TRUE(m_prompts.records()[0].text.startsWith(
        QStringLiteral("Are you sure that you want to permanently delete this category?")));
}

TEST_F(DesktopCommandsTest, DeletingASubtreeClearsTheCutItemInsideIt)
{
    FocusListOnCard(m_projectsId, m_plansId);
    // Plans is cut, then Work, which holds it two levels down, is deleted. The clipboard must drop
    // the cut card because it no longer exists.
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
    // Adds filler cards until a card's id reaches the id Lone got. For example, if Lone got 4 and
    // the cards already go up to 3, one filler gets 4 and the loop stops.
    while ((cardId = m_wallet.AddCard(QStringLiteral("Filler"), m_personalId)) < lone) {
    }
    ASSERT_EQ(cardId, lone);
    // The frame is built only now, so the list shows the filler cards.
    Frame();
    FocusListOnCard(m_personalId, cardId);
    Trigger(CommandId::Cut);
    ASSERT_EQ(m_wallet.clipboard.GetItem().GetType(), CItemData::TypeCard);

    FocusTreeOn(CItemData::TypeCategory, lone);
    m_prompts.answerMessage(PromptAnswer::Yes);
    Trigger(CommandId::Delete);
    ASSERT_FALSE(m_wallet.HasCategory(lone));
    // The clipboard holds a card. Deleting a category with the same id must not clear it, so the
    // match has to take the type into account as well as the id.
    EXPECT_EQ(m_wallet.clipboard.GetMode(), CItemClipboard::ModeCut);
    EXPECT_EQ(m_wallet.clipboard.GetItem().GetId(), cardId);
}

TEST_F(DesktopCommandsTest, RemovingAFavouriteTakesItOffTheFavouritesList)
{
    Frame();
    FocusListOnCard(m_personalId, m_shopId);
    Trigger(CommandId::ToggleFavorite);
    // The stored flag is 1 after the toggle, and the caption flips at once.
    EXPECT_EQ(StoredCard(m_shopId)->IsFavorite(), 1);
    EXPECT_EQ(Action(CommandId::ToggleFavorite).text(), QStringLiteral("Remove from &Favorites"));

    Frame().EasyFind().Tree().SelectList(EasyFindList::FavoriteCards);
    Frame().EasyFind().OnSelChangedTree();
    ASSERT_EQ(Frame().CardsView()->DisplayMode(), CCustomListCtrl::CardSetFavorites);
    // Two favourites now: Bank from the seed and Shop from the toggle just above.
    ASSERT_EQ(List().count(), 2);
    List().setCurrentRow(List().FindItem(CItemData::TypeCard, m_bankId));
    List().setFocus();
    QApplication::processEvents();
    Trigger(CommandId::ToggleFavorite);

    EXPECT_EQ(StoredCard(m_bankId)->IsFavorite(), 0);
    // Taking Bank off the favourites removes it from the shown favourites list without any refresh
    // by the test.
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
    // The frame's own actions are read, not the menu bar's. The whole map is compared, so a
    // missing or extra shortcut fails too.
    for (const QAction* action : Frame().actions()) {
        if (!action->shortcut().isEmpty()) {
            found.insert(action->shortcut().toString(), action->data().toInt());
        }
    }
    EXPECT_EQ(found, accelerators);

    FocusListOnCard(m_personalId, m_shopId);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    // With both bars hidden, Del must still reach Delete. The No answer leaves the card, and the
    // one prompt shows that the command ran.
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
        // After the first accept the dialog is still open with its results. Double-clicking the
        // one result opens the card dialog (the next step) while this step waits. The rename then
        // shows in the result row before Find is closed.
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
    // Small Icons stores the cards setting and switches the list to list style.
    Trigger(CommandId::SmallIcons);
    EXPECT_TRUE(m_settings.CardsViewSmallIcons);
    EXPECT_EQ(GetListViewStyle(List()), ListViewStyle::List);
    EXPECT_TRUE(Action(CommandId::SmallIcons).isChecked());
    EXPECT_FALSE(Action(CommandId::LargeIcons).isChecked());
    // The refill left nothing selected; a second Small Icons must not refill again.
    List().setCurrentRow(0);
    // Row 0 is selected by hand; if the list were refilled again, that selection would be lost.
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
    // Saving false, then setting true in memory and loading again proves the false value comes
    // from storage.
    m_settings.CardsViewSmallIcons = false;
    m_settings.Save();
    m_settings.CardsViewSmallIcons = true;
    m_settings.Load();
    ASSERT_FALSE(m_settings.CardsViewSmallIcons);

    // The frame is built after the setting was loaded, so it starts with it.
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
    // The same rectangles after switching to Small Icons and back show that the start-up layout
    // matches the one the toggle produces.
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
        // A cell may hold the icon and at most three lines of text plus 16 px. With a 32 px icon
        // and 16 px lines that is 96 px.
        EXPECT_LE(cell.height(), List().iconSize().height() + 3 * lineHeight + 16);
        EXPECT_LT(cell.width(), List().viewport()->width() / 2);
    }
    // The long name, sorted first, shares its row with the next card.
    EXPECT_EQ(rectOf(longId).top(), rectOf(m_bankId).top());
    EXPECT_FALSE(List().horizontalScrollBar()->isVisible());
}

// Drags the divider after the splitter's first pane by distance pixels, as the mouse does.
void DragDivider(QSplitter& splitter, int distance)
{
    // handle(1) lies between panes 0 and 1. A negative distance drags it left.
    QSplitterHandle* handle = splitter.handle(1);
    const QPoint from = handle->rect().center();
    const QPoint to = from + QPoint(distance, 0);
    QTest::mousePress(handle, Qt::LeftButton, {}, from);
    // The move reports the left button as held, so the handle treats it as a drag.
    QMouseEvent move(QEvent::MouseMove, to, handle->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
    QApplication::processEvents();
}

// How many of the list's items share the first row.
int ItemsInFirstRow(const QListWidget& list)
{
    // Two passes: find the smallest top, then count the items with that top. An empty list gives
    // 0.
    int top = std::numeric_limits<int>::max();
    for (int row = 0; row < list.count(); ++row) {
        top = std::min(top, list.visualItemRect(list.item(row)).top());
    }
    int inRow = 0;
    for (int row = 0; row < list.count(); ++row) {
        inRow += list.visualItemRect(list.item(row)).top() == top ? 1 : 0;
    }
    return inRow;
}

// Large Icons flow again as the user drags the divider beside the card list: narrower, no card
// is cut off and no scroll bar appears across; wider, more cards share a row.
TEST_F(DesktopCommandsTest, LargeIconsFlowAgainWhenTheDividerIsDragged)
{
    // Ten more cards make twelve in Personal, enough for several rows of icons.
    for (int index = 0; index < 10; ++index) {
        AddCardWithTemplate(QStringLiteral("Card %1").arg(index), m_personalId, false);
    }
    FocusTreeOn(CItemData::TypeCategory, m_personalId);
    Trigger(CommandId::LargeIcons);
    QApplication::processEvents();
    ASSERT_EQ(GetListViewStyle(List()), ListViewStyle::Icon);
    const int before = ItemsInFirstRow(List());
    ASSERT_GT(before, 2);

    // The drag narrows the list by before − 2 cells. For example, with 6 per row and 120 px cells
    // it moves −480 px, leaving about two per row.
    DragDivider(Frame().CardsSplitter(), -(List().gridSize().width() * (before - 2)));
    const int narrower = ItemsInFirstRow(List());
    EXPECT_LT(narrower, before);
    EXPECT_GE(narrower, 1);
    for (int row = 0; row < List().count(); ++row) {
        EXPECT_LE(List().visualItemRect(List().item(row)).right(), List().viewport()->width())
            << List().item(row)->text().toStdString();
    }
    EXPECT_FALSE(List().horizontalScrollBar()->isVisible());

    // Widening by four cells must bring more cards into the first row than the narrow layout had.
    DragDivider(Frame().CardsSplitter(), List().gridSize().width() * 4);
    EXPECT_GT(ItemsInFirstRow(List()), narrower);
}

// In Small Icons a name longer than the card list is shortened inside it ("…"), never cut off
// at its edge mid-letter.
TEST_F(DesktopCommandsTest, SmallIconsShortenANameLongerThanTheList)
{
    const QString longName =
        QStringLiteral("Account at the Cooperative Savings Bank of the Northern Counties, held "
                       "jointly with my sister since the spring of twenty twelve");
    const int longId = AddCardWithTemplate(longName, m_personalId, false);
    FocusTreeOn(CItemData::TypeCategory, m_personalId);
    Trigger(CommandId::SmallIcons);
    // The pane is sized to 300 px before the test reads where the long name ends.
    Frame().CardsSplitter().SetFirstPaneSize(300);
    QApplication::processEvents();
    const QRect shown =
        List().visualItemRect(List().item(List().FindItem(CItemData::TypeCard, longId)));
    EXPECT_LE(shown.right(), List().viewport()->width());
    // The shown text is narrower than the full name and the elide mode is ElideRight, so the name
    // ends in "…" inside the list.
    EXPECT_LT(shown.width(), List().fontMetrics().horizontalAdvance(longName));
    EXPECT_EQ(List().textElideMode(), Qt::ElideRight);
}

// Switching between Large and Small Icons with the toolbar keeps the selected card selected
// and shown in the details pane, and does not count as viewing it again.
TEST_F(DesktopCommandsTest, SwitchingTheIconSizeKeepsTheSelectionAndTheDetails)
{
    FocusListOnCard(m_personalId, m_shopId);
    ASSERT_TRUE(Frame().DetailsView().Inspector().HasCard());
    QToolBar* toolBar = Frame().findChild<QToolBar*>();
    ASSERT_NE(toolBar, nullptr);
    std::vector<RecentEntry> viewed;
    // The recent-view dates are read before the toggles so they can be compared afterwards.
    ASSERT_TRUE(LoadRecentEntries(m_wallet.Layer(), viewed));
    for (const int command : {CommandId::SmallIcons, CommandId::LargeIcons}) {
        SCOPED_TRACE(command);
        // The real toolbar button is clicked, through the widget that shows the action.
        QTest::mouseClick(toolBar->widgetForAction(&Action(command)), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(GetListViewStyle(List()),
                  command == CommandId::SmallIcons ? ListViewStyle::List : ListViewStyle::Icon);
        EXPECT_EQ(List().GetSelectedId(), m_shopId);
        EXPECT_EQ(List().selectedItems().size(), 1);
        const CCustomEdit* name = Frame().DetailsView().Inspector().GetEdit(0);
        EXPECT_TRUE(Frame().DetailsView().Inspector().HasCard());
        EXPECT_EQ(name != nullptr ? name->text() : QString(), QStringLiteral("Shop"));
        EXPECT_TRUE(Action(CommandId::Copy).isEnabled());
    }
    std::vector<RecentEntry> after;
    ASSERT_TRUE(LoadRecentEntries(m_wallet.Layer(), after));
    EXPECT_EQ(after.size(), viewed.size());
    for (std::size_t index = 0; index < std::min(after.size(), viewed.size()); ++index) {
        // Unchanged dates show that the toggles did not record a new view of the card.
        EXPECT_EQ(after[index].date, viewed[index].date);
    }
}

// Cards stay in the icon grid: no drag starts from a card, and a card pressed and moved with
// the mouse keeps its place.
TEST_F(DesktopCommandsTest, CardsStayInTheirGridWhenTheMouseDragsOne)
{
    FocusTreeOn(CItemData::TypeCategory, m_personalId);
    Trigger(CommandId::LargeIcons);
    QApplication::processEvents();
    // A drag would run its own loop until the button is let go: none may start at all.
    ASSERT_FALSE(List().dragEnabled());
    ASSERT_EQ(List().dragDropMode(), QAbstractItemView::NoDragDrop);
    QListWidgetItem* shop = List().item(List().FindItem(CItemData::TypeCard, m_shopId));
    const QRect before = List().visualItemRect(shop);
    const QPoint from = before.center();
    const QPoint to = from + QPoint(150, 120);
    QWidget* viewport = List().viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 10; ++step) {
        // Ten moves along the line from the card's centre to 150 px right and 120 px down.
        const QPoint at = from + (to - from) * step / 10;
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    QApplication::processEvents();
    EXPECT_EQ(List().visualItemRect(shop), before);
    EXPECT_EQ(List().count(), 2);
}

TEST(RecentFileEntries, LongPathsAreShortenedInTheMiddle)
{
    // Short paths are kept whole. Long ones lose middle folders to "...". Once no folder fits,
    // only the file name is shown, and a long file name is shortened inside it. Every result stays
    // within kMaxShownLength.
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
    // Adds "/Household papers" until the path reaches at least 130 characters.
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
    // The entry reads "&1 " plus the shortened path, while its status tip ends with the whole
    // path.
    EXPECT_EQ(first->text(), QStringLiteral("&1 /home/.../Family.vk2"));
    EXPECT_TRUE(first->statusTip().endsWith(longPath)) << first->statusTip().toStdString();
    // The menu stays about as wide as its own commands.
    EXPECT_LT(file->sizeHint().width(), file->fontMetrics().horizontalAdvance(longPath) / 2);
}

// Opening a wallet from the File menu puts it first in the list, so the menu's entries are
// made anew while the chosen one still fires; it must outlive its own firing, by mouse and by key.
class ChosenRecentWalletTest : public DesktopCommandsTest, public testing::WithParamInterface<bool>
{
};

TEST_P(ChosenRecentWalletTest, TheChosenEntryOutlivesTheListItRenews)
{
    const bool byMouse = GetParam();
    const QString work = QStringLiteral("/home/ann/Work.vk2");
    const QString family = QStringLiteral("/home/ann/Family.vk2");
    CMainFrame& frame = Frame();
    frame.ShowRecentFiles({work, family});
    QStringList opened;
    // As the application object does once the wallet is open.
    QObject::connect(&frame, &CMainFrame::openRecentWalletRequested, &frame,
                     [&](const QString& path) {
                         opened << path;
                         frame.ShowRecentFiles({path, work});
                     });
    QAction* fileMenu = frame.menuBar()->actions().at(0);
    QMenu* file = fileMenu->menu();
    QAction* chosen = nullptr;
    for (QAction* action : file->actions()) {
        // kFirstCommand + 1 is the second entry, Family.
        if (action->data().toInt() == DesktopRecentFileList::kFirstCommand + 1) {
            chosen = action;
        }
    }
    ASSERT_NE(chosen, nullptr);
    bool firing = true;
    bool destroyedWhileFiring = false;
    QObject watch;
    // Destruction is flagged only while firing is true, so removing the entry after the click has
    // returned does not count.
    QObject::connect(chosen, &QObject::destroyed, &watch,
                     [&] { destroyedWhileFiring = destroyedWhileFiring || firing; });

    QTest::mouseClick(frame.menuBar(), Qt::LeftButton, {},
                      frame.menuBar()->actionGeometry(fileMenu).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    if (byMouse) {
        QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(chosen).center());
    } else {
        // Key 2 picks the second entry through its "&2" mnemonic.
        QTest::keyClick(file, Qt::Key_2);
    }
    firing = false;

    EXPECT_FALSE(destroyedWhileFiring) << "the chosen entry was destroyed while it fired";
    EXPECT_EQ(opened, QStringList{family});
    QStringList shown;
    for (QAction* action : file->actions()) {
        const int entry = action->data().toInt() - DesktopRecentFileList::kFirstCommand;
        if (entry >= 0 && entry < DesktopRecentFileList::kMaxEntries) {
            shown << action->text();
        }
    }
    // After the rebuild, Family is first and Work second.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("&1 ") + family, QStringLiteral("&2 ") + work}));
}

INSTANTIATE_TEST_SUITE_P(MouseAndKey, ChosenRecentWalletTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& test) {
                             // The parameter names become the tests' suffixes.
                             return test.param ? "Mouse" : "Key";
                         });

TEST_F(DesktopCommandsTest, IconSizeOnTheTemplatesPageLeavesTheCardListSetting)
{
    Frame();
    Trigger(CommandId::TemplatesPage);
    Trigger(CommandId::SmallIcons);
    // On the Templates page Small Icons changes the templates setting only.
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
    // Changing page replaces the middle pane: CardsView() is null while the templates view exists.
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
    // The addresses must come in the order the commands ran, and match the link numbers the rules
    // test maps these commands to.
    EXPECT_EQ(opened[0], QUrl(GetWebLink(4)));
    EXPECT_EQ(opened[1], QUrl(GetWebLink(0)));
}

// The id of the wallet's category of that name; 0 when there is none.
int CategoryNamed(CDataLayer& wallet, const QString& name)
{
    CCategoryList categories;
    // Names are compared after FromText, so the whole name must match.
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
        // An empty temporary folder is used as the program folder for this block only. With
        // nothing in it, the command does nothing and says nothing.
        QTemporaryDir emptyFolder;
        platform::ProgramFolder folder(emptyFolder.path());
        platform::ScopedService<platform::ProgramFolder> useFolder(folder);
        Trigger(CommandId::ImportExport);
    }
    EXPECT_TRUE(m_prompts.records().empty());

    // With ScopedHarbelDouble installed, the action is enabled. Triggering it through QAction
    // calls import and export once, and the category the double adds appears in the tree.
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
    // The script answers the password change dialogs with "new secret", and the Ok answer closes
    // the final message.
    ScriptDesktopPasswordChange(script, QStringLiteral("new secret"));
    m_prompts.answerMessage(PromptAnswer::Ok);

    Trigger(CommandId::ChangePassword);

    ASSERT_EQ(m_prompts.records().size(), 1u);
    // The one prompt is string 138.
    EXPECT_EQ(m_prompts.records()[0].text, LoadResString(Edition::Desktop, 138));
    // A separate connection to the wallet file proves the change was stored. The old password
    // fails, the new one opens the file, and Bank's name and notes decrypt.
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
// password (the password change: while it asks for the new one), or after the wallet came to
// refuse changes to its cards and categories for a reason of its own.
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

// The message of a command whose change the wallet refused with no reason of its own.
int OwnRefusalText(WriteCommand command)
{
    // ChangePassword gives 0; it runs only with ChangedElsewhere, where the message does not come
    // from this table.
    switch (command) {
    case WriteCommand::EditCard:
        return RefusedWriteText::CardNotSaved;
    case WriteCommand::NewCategory:
    case WriteCommand::EditCategory:
        return RefusedWriteText::CategoryNotSaved;
    case WriteCommand::DeleteCard:
    case WriteCommand::DeleteCategory:
        return RefusedWriteText::ItemNotDeleted;
    case WriteCommand::PasteCopiedCard:
        return RefusedWriteText::ItemNotPasted;
    case WriteCommand::ToggleFavorite:
        return RefusedWriteText::FavoriteNotChanged;
    case WriteCommand::ChangePassword:
        break;
    }
    return 0;
}

class DesktopRefusedWriteTest
    : public DesktopCommandsTest,
      public testing::WithParamInterface<std::tuple<WriteCommand, Refusal>>
{
protected:
    // The wallet comes to refuse the command's change.
    void Refuse() { MakeWalletRefuse(m_wallet, std::get<1>(GetParam())); }
    // Whether the command's first read of the wallet is refused: only once another program
    // changed the password.
    bool ReadRefused() const { return std::get<1>(GetParam()) == Refusal::ChangedElsewhere; }

    // Answers are queued before the command runs. Each case focuses first and calls Refuse
    // afterwards, so setting up the selection can still read the wallet.
    void Run(WriteCommand command)
    {
        // A delete asks first; the report of the refused write is the last message.
        if (command == WriteCommand::DeleteCard || command == WriteCommand::DeleteCategory) {
            // Yes answers the delete's question; Ok closes the report that follows.
            m_prompts.answerMessage(PromptAnswer::Yes);
        }
        m_prompts.answerMessage(PromptAnswer::Ok);
        ModalDialogScript script;
        switch (command) {
        case WriteCommand::EditCard:
            FocusListOnCard(m_personalId, m_shopId);
            Refuse();
            if (ReadRefused()) {
                // The card's read is refused first: the user is asked to log in again, and
                // cancels.
                script.ThenCancel<CDlgPassword1>();
                Trigger(CommandId::EditSelected);
                break;
            }
            // Shown once: every further save would be refused the same way.
            script.Then<CDlgCard>([](CDlgCard& dialog) {
                Rename(dialog, QStringLiteral("Grocer"));
                dialog.accept();
            });
            // Refused for no reason of the wallet's, the edits come back; the user gives up.
            script.ThenCancel<CDlgCard>();
            Trigger(CommandId::EditSelected);
            break;
        case WriteCommand::NewCategory:
            FocusTreeOn(CItemData::TypeCategory, m_personalId);
            Refuse();
            if (ReadRefused()) {
                // So is the read of the templates the dialog offers.
                script.ThenCancel<CDlgPassword1>();
                Trigger(CommandId::NewCategory);
                break;
            }
            script.Then<CDlgCategory>([](CDlgCategory& dialog) {
                FindControl<QLineEdit>(&dialog, DlgCategoryControl::DesktopNameEdit)
                    ->setText(QStringLiteral("Travel"));
                dialog.accept();
            });
            Trigger(CommandId::NewCategory);
            break;
        case WriteCommand::DeleteCard:
            FocusListOnCard(m_personalId, m_shopId);
            Refuse();
            Trigger(CommandId::Delete);
            break;
        case WriteCommand::DeleteCategory:
            FocusTreeOn(CItemData::TypeCategory, m_workId);
            Refuse();
            Trigger(CommandId::Delete);
            break;
        case WriteCommand::PasteCopiedCard:
            FocusListOnCard(m_personalId, m_bankId);
            // The copy is taken before the refusal, so only the paste meets it.
            Trigger(CommandId::Copy);
            Refuse();
            Trigger(CommandId::Paste);
            break;
        case WriteCommand::ChangePassword:
            Frame();
            script.Then<CDlgPasswordChangeStatus>([](CDlgPasswordChangeStatus&) {});
            // The refusal comes after the status dialog and before the two password entries, the
            // new password and its repeat.
            script.Then<CDlgPasswordType>([this](CDlgPasswordType& dialog) {
                Refuse();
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
            Refuse();
            if (ReadRefused()) {
                script.ThenCancel<CDlgPassword1>();
                Trigger(CommandId::EditSelected);
                break;
            }
            script.Then<CDlgCategory>([](CDlgCategory& dialog) {
                FindControl<QLineEdit>(&dialog, DlgCategoryControl::DesktopNameEdit)
                    ->setText(QStringLiteral("Jobs"));
                dialog.accept();
            });
            Trigger(CommandId::EditSelected);
            break;
        case WriteCommand::ToggleFavorite:
            FocusListOnCard(m_personalId, m_shopId);
            Refuse();
            Trigger(CommandId::ToggleFavorite);
            break;
        }
    }
};

// The user is told why the change was refused (the wallet changed elsewhere), or else what did
// not happen, in the command's own words; nothing is saved.
TEST_P(DesktopRefusedWriteTest, TellsTheUserWhatWasRefusedAndSavesNothing)
{
    const auto [command, refusal] = GetParam();
    Frame();
    // The snapshot is taken before the command, so the comparison shows that nothing was written.
    const QStringList before = WalletContents(m_wallet.Layer());

    Run(command);

    const std::vector<platform::PromptRecord> told = m_prompts.records();
    // With the password changed elsewhere, Paste is not offered at all, so nothing is said.
    if (refusal == Refusal::ChangedElsewhere && command == WriteCommand::PasteCopiedCard) {
        // Whether the held card may go there can no longer be read: Paste is not offered.
        EXPECT_TRUE(told.empty());
    } else {
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back().text, refusal == Refusal::ChangedElsewhere
                                        ? ChangedElsewhereMessage()
                                        : LoadResString(Edition::Desktop, OwnRefusalText(command)));
        EXPECT_EQ(told.back().icon, platform::PromptIcon::Warning);
    }
    // Every message before the last must be the Yes/No question; any other message would be an
    // extra report.
    for (std::size_t index = 0; index + 1 < told.size(); ++index) {
        EXPECT_EQ(told[index].buttons, platform::PromptButtons::YesNo) << "only the question";
    }
    CDataLayer reopened;
    // ReaderAfterRefusal chooses which connection reads the wallet afterwards. Shop's favourite
    // flag stays 0, which catches a toggle that slipped through.
    CDataLayer& reader = ReaderAfterRefusal(refusal, &m_wallet.Layer(), reopened, m_wallet.Path());
    EXPECT_EQ(WalletContents(reader), before);
    CCard shop;
    shop.SetId(m_shopId);
    ASSERT_EQ(reader.Load(&shop, 1), 1);
    EXPECT_EQ(shop.IsFavorite(), 0) << "the favourite mark stays as it was";
}

std::string WriteCommandName(const testing::TestParamInfo<std::tuple<WriteCommand, Refusal>>& info)
{
    // Indexed by the enum's value, so the order must match WriteCommand's; a new value needs its
    // name at the same position.
    const char* const names[] = {"EditCard",       "NewCategory",     "DeleteCard",
                                 "DeleteCategory", "PasteCopiedCard", "ChangePassword",
                                 "EditCategory",   "ToggleFavorite"};
    return std::string(names[static_cast<int>(std::get<0>(info.param))]) +
           RefusalName(std::get<1>(info.param));
}

// All eight commands meet a password changed elsewhere. Each test is named after the command
// followed by RefusalName.
INSTANTIATE_TEST_SUITE_P(
    EveryWriteCommand, DesktopRefusedWriteTest,
    testing::Combine(testing::Values(WriteCommand::EditCard, WriteCommand::NewCategory,
                                     WriteCommand::DeleteCard, WriteCommand::DeleteCategory,
                                     WriteCommand::PasteCopiedCard, WriteCommand::ChangePassword,
                                     WriteCommand::EditCategory, WriteCommand::ToggleFavorite),
                     testing::Values(Refusal::ChangedElsewhere)),
    WriteCommandName);

// The password change re-encrypts the whole wallet under its own flow: only the item commands
// meet a wallet that refuses changes to cards and categories.
INSTANTIATE_TEST_SUITE_P(
    EveryItemCommand, DesktopRefusedWriteTest,
    testing::Combine(testing::Values(WriteCommand::EditCard, WriteCommand::NewCategory,
                                     WriteCommand::DeleteCard, WriteCommand::DeleteCategory,
                                     WriteCommand::PasteCopiedCard, WriteCommand::EditCategory,
                                     WriteCommand::ToggleFavorite),
                     testing::Values(Refusal::Refused)),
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
    // Shown() lists every dialog that appeared, so exactly one CDlgDbInfo must show, with the
    // wallet's path as its location.
    Trigger(CommandId::WalletInformation);
    EXPECT_EQ(script.Shown(), QStringList{QStringLiteral("CDlgDbInfo")});
    EXPECT_EQ(location, m_wallet.Path());
}

} // namespace
