/*
 * Drives a shown main frame over a small test wallet through its panes, menus, toolbar, status bar
 * and navigator, and checks what each user action leaves on screen and in the stored settings.
 * MainFrameTest builds the wallet in its constructor but creates the frame only on the first call
 * to Frame(), so a test can change m_settings or the stored cards first, and can reset m_frame to
 * start a new frame over the same wallet and settings. DamagedFrameTest shows a card, then changes
 * the wallet file from outside and checks that the next action shows nothing and raises exactly
 * one warning prompt. The tests without a fixture exercise the splitter and the notes view on
 * their own, with no frame.
 */
#include "MainFrame.h"

#include "CardsView.h"
#include "DesktopCommands.h"
#include "DetailsView.h"
#include "DlgCard.h"
#include "NavigatorPanes.h"
#include "NotesView.h"
#include "PageNavigator.h"
#include "SplitterWndEx.h"
#include "TemplatesView.h"
#include "brennic/ObjectLists.h"
#include "platform/FixedKeyboardLocks.h"
#include "platform/ProgramFolder.h"
#include "support/DesktopTestFixtures.h"
#include "testsupport/Controls.h"
#include "testsupport/ModalDialogScript.h"
#include "testsupport/WaitUntil.h"
#include "walletui/AppSettings.h"
#include "walletui/CommandIds.h"
#include "walletui/CustomEdit.h"
#include "walletui/Edition.h"
#include "walletui/IdleTimer.h"
#include "walletui/RecentCards.h"
#include "walletui/StringTable.h"
#include "walletui/WriteFailure.h"
#include "walletui/testing/ItemViewTestWallet.h"
#include "walletui/testing/WalletDamage.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// A shown main frame over a wallet with one category ("Personal") of two cards: "Bank" with
// notes and a favourite, "Shop" without notes.
class MainFrameTest : public DesktopProgramTest
{
protected:
    // StartupType 0 is set before any frame exists, so the first refresh opens the category view;
    // as StartupTypeChoosesTheFirstView shows, 0 gives the caption Cards. Both cards get the first
    // template, and only Bank gets notes, which later tests use to see the notes row shown for
    // Bank and hidden for Shop.
    MainFrameTest()
    {
        m_settings.StartupType = 0;
        m_personalId = m_wallet.AddCategory(QStringLiteral("Personal"));
        m_bankId = m_wallet.AddCard(QStringLiteral("Bank"), m_personalId, true);
        m_shopId = m_wallet.AddCard(QStringLiteral("Shop"), m_personalId);
        CTemplateList templates;
        // Load returns 1 on success; at least one template must exist since template 0 is given to
        // both cards below.
        EXPECT_EQ(m_wallet.Layer().Load(&templates), 1);
        EXPECT_GT(templates.GetCount(), 0);
        for (const int id : {m_bankId, m_shopId}) {
            CCard card;
            card.SetId(id);
            EXPECT_EQ(m_wallet.Layer().Load(&card, 0), 1);
            // Giving both cards one template means they share one layout in the details pane.
            card.SetTemplateId(templates.GetTemplate(0)->GetTemplateId());
            if (id == m_bankId) {
                card.SetNotes(u"PIN is <b>1234</b>");
            }
            EXPECT_EQ(m_wallet.Layer().Save(&card), 1);
        }
    }

    // Creates the frame on first use, hooks it and shows it; later calls return the same frame
    // until a test resets m_frame. The fixed 1400 by 900 size keeps the default pane sizes and the
    // pixel checks repeatable.
    CMainFrame& Frame()
    {
        if (!m_frame) {
            m_frame = std::make_unique<CMainFrame>();
            // emplace destroys any hooks held for an earlier frame before hooking this one, so
            // after m_frame.reset() the next call hooks the new frame.
            m_installedShell.emplace(*m_frame);
            m_frame->resize(1400, 900);
            m_frame->show();
        }
        return *m_frame;
    }

    // The frame as the active window, showing the wallet as after opening it.
    static void ActivateAndRefresh(CMainFrame& frame)
    {
        frame.activateWindow();
        // Mouse clicks, key presses and focus checks in the tests need the window active; the
        // ASSERT returns from this helper only, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // where they must stop.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        frame.RefreshAfterOpen();
    }

    void SelectTreeCategory(int id)
    {
        CCustomTreeCtrl& tree = Frame().Categories().Tree();
        tree.setCurrentItem(tree.FindItem(CItemData::TypeCategory, id));
    }

    void SelectListCard(int id)
    {
        CCustomListCtrl& list = Frame().CardsView()->List();
        // FindItem gives a negative row for a card that is not listed; the ASSERT returns only
        // from this helper, leaving a fatal failure on the calling test.
        const int row = list.FindItem(CItemData::TypeCard, id);
        ASSERT_GE(row, 0);
        list.setCurrentRow(row);
    }

    int m_personalId = 0;
    int m_bankId = 0;
    int m_shopId = 0;
    std::unique_ptr<CMainFrame> m_frame;
    // An optional so the hooks can be built only once a frame exists, and rebuilt for each new
    // frame.
    std::optional<ScopedEditionHooks> m_installedShell;
};

TEST_F(MainFrameTest, FirstStartGivesTheDefaultPaneSizes)
{
    CMainFrame& frame = Frame();
    // Notes text makes the notes row visible, so the details splitter has a second pane and its
    // first pane takes the default height.
    frame.ShowNotes(QStringLiteral("visible"));
    QApplication::processEvents();
    // With no stored sizes the frame falls back to fixed defaults: navigator 230, card list 350
    // and details 400 pixels, and both navigator pages expanded.
    EXPECT_EQ(frame.OuterSplitter().PaneSize(0), 230);
    EXPECT_EQ(frame.CardsSplitter().PaneSize(0), 350);
    EXPECT_EQ(frame.DetailsSplitter().PaneSize(0), 400);
    EXPECT_EQ(frame.Navigator().ExpandedCount(), 2);
    EXPECT_EQ(frame.Navigator().PageCount(), 2);
}

// The bars draw through a style of their own, with the very pixels of the application's style.
TEST_F(MainFrameTest, TheBarsLookAsTheApplicationStyleDrawsThem)
{
    CMainFrame& frame = Frame();
    QApplication::processEvents();
    for (QWidget* bar : {static_cast<QWidget*>(frame.menuBar()),
                         static_cast<QWidget*>(frame.findChild<QToolBar*>())}) {
        SCOPED_TRACE(bar->metaObject()->className());
        // The bar must use a style object other than the application's own, yet draw exactly the
        // same pixels.
        ASSERT_NE(bar->style(), QApplication::style());
        const QImage drawn = bar->grab().toImage();
        // Swapping the application style in and grabbing again gives the reference image for the
        // comparison.
        bar->setStyle(QApplication::style());
        EXPECT_EQ(bar->grab().toImage(), drawn);
    }
}

TEST_F(MainFrameTest, BrowsingACategoryShowsItsCardsAndTheSelectedCard)
{
    CMainFrame& frame = Frame();
    frame.RefreshAfterOpen();
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("My Wallet.vk2 - Vessik 2006"));

    SelectTreeCategory(m_personalId);
    ASSERT_NE(frame.CardsView(), nullptr);
    EXPECT_EQ(frame.CardsView()->Caption(), QStringLiteral("Personal"));
    EXPECT_EQ(frame.CardsView()->List().count(), 2);
    // Choosing a category alone shows no card until a card in the list is chosen.
    EXPECT_FALSE(frame.DetailsView().Inspector().HasCard());

    SelectListCard(m_bankId);
    EXPECT_TRUE(frame.DetailsView().Inspector().HasCard());
    // Row 1 of the details splitter holds the notes: Bank has notes so the row shows, Shop has
    // none so it hides further down.
    EXPECT_FALSE(frame.DetailsSplitter().IsRowHidden(1));
    // The notes come back as stored, tags included as plain text.
    EXPECT_EQ(frame.NotesView().Text(), QStringLiteral("PIN is <b>1234</b>"));
    std::vector<RecentEntry> recent;
    // Viewing Bank records it as the only recent card.
    ASSERT_TRUE(LoadRecentEntries(m_wallet.Layer(), recent));
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0].cardId, m_bankId);

    SelectListCard(m_shopId);
    EXPECT_TRUE(frame.DetailsView().Inspector().HasCard());
    EXPECT_TRUE(frame.DetailsSplitter().IsRowHidden(1));
    EXPECT_TRUE(frame.NotesView().Text().isEmpty());
}

// The cards shown, the caption and the category New Card acts on follow the category the user
// clicks, not the one selected before the click.
TEST_F(MainFrameTest, AMouseClickOnACategoryShowsThatCategory)
{
    // The second category and its card are added before Frame() so they are in the tree from the
    // first refresh.
    const int businessId = m_wallet.AddCategory(QStringLiteral("Business"));
    const int officeId = m_wallet.AddCard(QStringLiteral("Office"), businessId);
    CMainFrame& frame = Frame();
    ActivateAndRefresh(frame);
    CCustomTreeCtrl& tree = frame.Categories().Tree();
    tree.expandAll();
    QApplication::processEvents();

    // Personal, then Business, then Personal again, so every click moves away from the category
    // selected before; each case names one card the clicked category must list.
    const struct
    {
        int categoryId;
        QString caption;
        int cardId;
    } clicks[] = {{m_personalId, QStringLiteral("Personal"), m_bankId},
                  {businessId, QStringLiteral("Business"), officeId},
                  {m_personalId, QStringLiteral("Personal"), m_shopId}};
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.caption.toStdString());
        QTreeWidgetItem* item = tree.FindItem(CItemData::TypeCategory, click.categoryId);
        ASSERT_NE(item, nullptr);
        // A real click on the item's centre, not setCurrentItem, so the frame must follow the
        // clicked item rather than the earlier selection.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
        EXPECT_EQ(tree.GetSelectedId(), click.categoryId);
        EXPECT_EQ(frame.CardsView()->Caption(), click.caption);
        EXPECT_EQ(frame.CardsView()->List().CategoryShown(), click.categoryId);
        EXPECT_GE(frame.CardsView()->List().FindItem(CItemData::TypeCard, click.cardId), 0);
    }
}

// The details pane as it is on the screen: every point of the card area that no label, value
// or separator covers shows the card's background, also after another card was shown. Cards
// of one template without notes keep the pane's size, so only a repaint of the whole area
// can bring the new colour into the gaps between the rows.
TEST_F(MainFrameTest, TheWholeCardAreaTakesTheCardsBackground)
{
    const int mailId = m_wallet.AddCard(QStringLiteral("Mail"), m_personalId);
    // The colours change from each card to the next and Shop comes twice, so every step paints
    // over a different colour left by the card before.
    const struct
    {
        int cardId;
        const char16_t* color;
        QColor expected;
    } cards[] = {{m_shopId, u"#FF0000", QColor(255, 0, 0)},
                 {mailId, u"#0000FF", QColor(0, 0, 255)},
                 {m_shopId, u"#FF0000", QColor(255, 0, 0)},
                 {m_bankId, u"#00FF00", QColor(0, 255, 0)}};
    // Shop's template is given to every card so all share one layout and the pane keeps its size
    // between them, as the test's comment needs.
    CCard shop;
    shop.SetId(m_shopId);
    ASSERT_EQ(m_wallet.Layer().Load(&shop, 0), 1);
    for (const auto& card : cards) {
        CCard stored;
        stored.SetId(card.cardId);
        ASSERT_EQ(m_wallet.Layer().Load(&stored, 0), 1);
        stored.SetTemplateId(shop.GetTemplateId());
        stored.SetBackColor(card.color);
        ASSERT_EQ(m_wallet.Layer().Save(&stored), 1);
    }
    CMainFrame& frame = Frame();
    ActivateAndRefresh(frame);
    SelectTreeCategory(m_personalId);
    QWidget* viewport = frame.DetailsView().Inspector().viewport();
    for (const auto& card : cards) {
        SCOPED_TRACE(card.cardId);
        SelectListCard(card.cardId);
        QApplication::processEvents();
        // The frame is grabbed from the screen rather than rendered, so only what was really
        // painted counts; RGB32 drops alpha so pixelColor compares with the expected colour
        // exactly.
        const QImage screen = frame.screen()
                                  ->grabWindow(frame.winId())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        // origin moves viewport coordinates into the coordinates of the grabbed frame image.
        const QPoint origin = viewport->mapTo(&frame, QPoint(0, 0));
        QList<QRect> covered;
        for (const QWidget* child : viewport->findChildren<QWidget*>()) {
            if (child->isVisible()) {
                // Each visible child is grown by one pixel on every side so the edges drawn around
                // labels and values are not sampled.
                covered << child->geometry().adjusted(-1, -1, 1, 1);
            }
        }
        int sampled = 0;
        int wrong = 0;
        // Sampling every third row and every seventh column keeps the count moderate; requiring
        // more than 100 samples proves enough gap area was actually checked.
        for (int y = 0; y < viewport->height(); y += 3) {
            for (int x = 0; x < viewport->width(); x += 7) {
                const QPoint point(x, y);
                if (std::any_of(covered.begin(), covered.end(),
                                [&](const QRect& r) { return r.contains(point); })) {
                    continue;
                }
                ++sampled;
                if (screen.pixelColor(origin + point) != card.expected) {
                    ++wrong;
                }
            }
        }
        EXPECT_GT(sampled, 100);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(MainFrameTest, SelectingTheWalletRootShowsAnEmptyCardList)
{
    CMainFrame& frame = Frame();
    frame.RefreshAfterOpen();
    SelectTreeCategory(m_personalId);
    SelectListCard(m_bankId);

    CCustomTreeCtrl& tree = frame.Categories().Tree();
    // The root item stands for no category: caption Cards, an empty list, CategoryShown -1, no
    // card in the details and the notes row hidden.
    tree.setCurrentItem(tree.RootItem());
    EXPECT_EQ(frame.CardsView()->Caption(), QStringLiteral("Cards"));
    EXPECT_EQ(frame.CardsView()->List().count(), 0);
    EXPECT_EQ(frame.CardsView()->List().CategoryShown(), -1);
    EXPECT_FALSE(frame.DetailsView().Inspector().HasCard());
    EXPECT_TRUE(frame.DetailsSplitter().IsRowHidden(1));
}

TEST_F(MainFrameTest, EasyFindShowsFavouritesAndRecentCards)
{
    CMainFrame& frame = Frame();
    frame.RefreshAfterOpen();
    frame.EasyFind().Tree().SelectList(EasyFindList::FavoriteCards);
    EXPECT_EQ(frame.CardsView()->Caption(), QStringLiteral("Favorite Cards"));
    // Bank is the only favourite, so the favourites list holds one card.
    ASSERT_EQ(frame.CardsView()->List().count(), 1);
    EXPECT_EQ(frame.CardsView()->DisplayMode(), CCustomListCtrl::CardSetFavorites);

    RecordViewedCard(m_wallet.Layer(), m_shopId);
    frame.EasyFind().Tree().SelectList(EasyFindList::RecentCards);
    EXPECT_EQ(frame.CardsView()->Caption(), QStringLiteral("Recently Viewed Cards"));
    ASSERT_EQ(frame.CardsView()->List().count(), 1);
    // After Shop is recorded as viewed, the recent list holds only Shop, at row 0.
    EXPECT_EQ(frame.CardsView()->List().FindItem(CItemData::TypeCard, m_shopId), 0);

    // Selecting None does not clear the choice; the last list chosen stays selected.
    frame.EasyFind().Tree().SelectList(EasyFindList::None);
    EXPECT_EQ(frame.EasyFind().Tree().GetSelectedList(), EasyFindList::RecentCards);
}

// A press comes before the double click, as with a real mouse.
void DoubleClick(QAbstractItemView& view, QPoint position)
{
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, position);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, position);
}

TEST_F(MainFrameTest, DoubleClickingACardEditsItAndEmptySpaceDoesNothing)
{
    CMainFrame& frame = Frame();
    frame.RefreshAfterOpen();
    SelectTreeCategory(m_personalId);
    SelectListCard(m_shopId);
    CCustomListCtrl& list = frame.CardsView()->List();
    QApplication::processEvents();

    ModalDialogScript dialogs;
    // A point 5 pixels inside the bottom-right corner lies below both rows, on no item, so no
    // dialog may open.
    DoubleClick(list, list.viewport()->rect().bottomRight() - QPoint(5, 5));
    EXPECT_TRUE(dialogs.Shown().isEmpty());

    // The card dialog is cancelled when it opens, so the modal editor closes and the test can
    // check which dialog was shown.
    dialogs.ThenCancel<CDlgCard>();
    const QRect shop = list.visualItemRect(list.item(list.FindItem(CItemData::TypeCard, m_shopId)));
    DoubleClick(list, shop.center());
    EXPECT_EQ(dialogs.Shown(), QStringList{QStringLiteral("CDlgCard")});
}

// Another program damaged the wallet while the frame shows it.
class DamagedFrameTest : public MainFrameTest
{
protected:
    // The frame showing the category, with the Bank card selected, beside a card of values.
    CCustomListCtrl& ShowBank()
    {
        // Visa is added before the refresh so it is listed; Bank is shown before any damage so a
        // later action must replace a card already on screen.
        m_visaId = AddCardWithValues(m_wallet.Layer(), QStringLiteral("Visa"), m_personalId);
        Frame().RefreshAfterOpen();
        SelectTreeCategory(m_personalId);
        SelectListCard(m_bankId);
        EXPECT_TRUE(Frame().DetailsView().Inspector().HasCard());
        QApplication::processEvents();
        // Any prompt raised later is answered with Ok so it does not block the test.
        m_prompts.answerMessage(platform::PromptAnswer::Ok);
        return Frame().CardsView()->List();
    }

    static QPoint CardPoint(CCustomListCtrl& list, int cardId)
    {
        // The centre of the card's row; the card must be listed, since a missing card gives a
        // negative row.
        return list.visualItemRect(list.item(list.FindItem(CItemData::TypeCard, cardId))).center();
    }

    // Exactly one message, the damaged wallet's, and no card shown.
    void ExpectDamageToldOnceAndNoCard()
    {
        // Exactly one record: a second prompt for the same damage fails here, and so does none.
        ASSERT_EQ(m_prompts.records().size(), 1u);
        EXPECT_EQ(m_prompts.records()[0].text, LoadResString(kWalletDamagedText));
        EXPECT_EQ(m_prompts.records()[0].icon, platform::PromptIcon::Warning);
        EXPECT_FALSE(Frame().DetailsView().Inspector().HasCard());
        EXPECT_TRUE(Frame().NotesView().Text().isEmpty());
    }

    int m_visaId = 0;
};

// Each test of this fixture runs once for every damage listed in INSTANTIATE_TEST_SUITE_P below.
class DamagedWalletFrameTest : public DamagedFrameTest,
                               public testing::WithParamInterface<WalletDamage>
{
};

TEST_P(DamagedWalletFrameTest, AClickOnACardShowsNoCardAndSaysSoOnce)
{
    CCustomListCtrl& list = ShowBank();
    // The damage comes after Bank is shown, so only the click on Visa has to read the damaged
    // file.
    DamageWallet(m_wallet.Path(), GetParam());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CardPoint(list, m_visaId));
    ExpectDamageToldOnceAndNoCard();
}

TEST_P(DamagedWalletFrameTest, EditingTheShownCardOpensNoEditorAndSaysSoOnce)
{
    CCustomListCtrl& list = ShowBank();
    // Visa is shown before the damage so the double click edits the shown card instead of first
    // selecting another one.
    SelectListCard(m_visaId);
    QApplication::processEvents();
    DamageWallet(m_wallet.Path(), GetParam());
    ModalDialogScript dialogs;
    DoubleClick(list, CardPoint(list, m_visaId));
    EXPECT_TRUE(dialogs.Shown().isEmpty());
    ASSERT_EQ(m_prompts.records().size(), 1u);
    EXPECT_EQ(m_prompts.records()[0].text, LoadResString(kWalletDamagedText));
    EXPECT_EQ(m_prompts.records()[0].icon, platform::PromptIcon::Warning);
}

// DamageName gives each instance its name, so a failure tells which damage it ran with.
INSTANTIATE_TEST_SUITE_P(Damages, DamagedWalletFrameTest,
                         testing::Values(WalletDamage::CardIndexStale,
                                         WalletDamage::TemplateFieldsRemoved,
                                         WalletDamage::ValueHeldTwice,
                                         WalletDamage::FieldIdBeyond32Bits),
                         [](const auto& test) { return std::string(DamageName(test.param)); });

TEST_F(DamagedFrameTest, FavouritesAndRecentCardsOfADamagedWalletShowNothingAndSaySoEachTime)
{
    ShowBank();
    m_prompts.answerMessage(platform::PromptAnswer::Ok);
    MakeCardCategoryIndexStale(m_wallet.Path());
    CCustomListCtrl& list = Frame().CardsView()->List();
    for (const EasyFindList shown : {EasyFindList::FavoriteCards, EasyFindList::RecentCards}) {
        SCOPED_TRACE(static_cast<int>(shown));
        // Counted per list: each selection must add exactly one prompt, so the warning repeats on
        // every selection rather than only once.
        const std::size_t told = m_prompts.records().size();
        Frame().EasyFind().Tree().SelectList(shown);
        EXPECT_EQ(list.count(), 0);
        ASSERT_EQ(m_prompts.records().size(), told + 1);
        EXPECT_EQ(m_prompts.records().back().text, LoadResString(kWalletDamagedText));
    }
}

TEST_F(DamagedFrameTest, AClickOnACategoryOfADamagedWalletShowsNoCardsAndSaysSoOnce)
{
    ShowBank();
    MakeCardCategoryIndexStale(m_wallet.Path());
    CCustomTreeCtrl& tree = Frame().Categories().Tree();
    QTreeWidgetItem* personal = tree.FindItem(CItemData::TypeCategory, m_personalId);
    // Moving to the root first makes the click on Personal a real change of category, so the cards
    // are read again from the damaged file.
    tree.setCurrentItem(tree.RootItem());
    QApplication::processEvents();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(personal).center());
    ExpectDamageToldOnceAndNoCard();
    EXPECT_EQ(Frame().CardsView()->List().count(), 0);
}

// A category whose identifier no 32-bit number holds: the wallet is damaged, and the navigator
// says so rather than show the wallet as empty.
TEST_F(DamagedFrameTest, ACategoryIdBeyond32BitsIsToldNeverShownAsAnEmptyWallet)
{
    ShowBank();
    // The row is written through another connection, as another program would write it; 4294967298
    // is 2 to the 32 plus 2, past any 32-bit number.
    ExecuteSqlElsewhere(m_wallet.Path(),
                        QStringLiteral("INSERT INTO Category (id, Cat_Id, Template, Name, Icon, "
                                       "IconPath) VALUES (4294967298, 0, '', '(NULL)', 0, '')"));
    Frame().RefreshAfterOpen();
    ExpectDamageToldOnceAndNoCard();
    // After the damaged refresh the tree lists no category, not even Personal.
    EXPECT_EQ(Frame().Categories().Tree().FindItem(CItemData::TypeCategory, m_personalId), nullptr);
}

TEST_F(MainFrameTest, StartupTypeChoosesTheFirstView)
{
    struct Case
    {
        int startupType;
        bool recordRecent;
        bool removeFavourite;
        QString caption;
    };
    // Type 1 opens recent cards and 2 favourites, each only if its list holds a card, else the
    // category view shows; type 0 shows the category view even with a recent card. For example the
    // second row: type 1 with no recent card gives the caption Cards.
    const Case cases[] = {
        {1, true, false, QStringLiteral("Recently Viewed Cards")},
        {1, false, false, QStringLiteral("Cards")},
        {2, false, false, QStringLiteral("Favorite Cards")},
        {2, false, true, QStringLiteral("Cards")},
        {0, true, false, QStringLiteral("Cards")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startupType);
        // Each case starts a new frame over the same wallet and settings, so the startup type is
        // read again.
        m_frame.reset();
        m_settings.StartupType = c.startupType;
        PruneRecentCards(m_wallet.Layer(), 0);
        // Shop becomes a recent card only where the case asks for one.
        if (c.recordRecent) {
            RecordViewedCard(m_wallet.Layer(), m_shopId);
        }
        CCard bank;
        bank.SetId(m_bankId);
        ASSERT_EQ(m_wallet.Layer().Load(&bank, 0), 1);
        // Bank is the only favourite, so removing it leaves the favourites list empty.
        bank.SetFavorite(c.removeFavourite ? 0 : 1);
        ASSERT_EQ(m_wallet.Layer().Save(&bank), 1);

        Frame().RefreshAfterOpen();
        EXPECT_EQ(Frame().CardsView()->Caption(), c.caption);
        // Without favourites the category shows, but the choice stays visible in Easy Find.
        if (c.startupType == 2) {
            EXPECT_EQ(Frame().EasyFind().Tree().GetSelectedList(), EasyFindList::FavoriteCards);
        }
    }
}

TEST_F(MainFrameTest, TemplatesPageReplacesTheCardListAndComesBack)
{
    CMainFrame& frame = Frame();
    frame.RefreshAfterOpen();
    SelectTreeCategory(m_personalId);

    // The templates page takes the card view's place: CardsView returns null while TemplatesView
    // lists the templates, and column 1 of the cards splitter hides.
    frame.SelectNavigatorPage(NavigatorPage::Templates);
    EXPECT_EQ(frame.CardsView(), nullptr);
    ASSERT_NE(frame.TemplatesView(), nullptr);
    EXPECT_GT(frame.TemplatesView()->List().count(), 0);
    EXPECT_TRUE(frame.CardsSplitter().IsColumnHidden(1));
    // An Easy Find request while templates show must not bring the card view back.
    frame.ShowEasyFindList(EasyFindList::FavoriteCards);
    EXPECT_EQ(frame.CardsView(), nullptr);

    frame.SelectNavigatorPage(NavigatorPage::Categories);
    EXPECT_EQ(frame.TemplatesView(), nullptr);
    ASSERT_NE(frame.CardsView(), nullptr);
    EXPECT_FALSE(frame.CardsSplitter().IsColumnHidden(1));
    // Coming back restores the category shown before the switch.
    EXPECT_EQ(frame.CardsView()->Caption(), QStringLiteral("Personal"));
}

TEST_F(MainFrameTest, ClosingStoresPaneSizesButKeepsTheDetailsHeightWithoutNotes)
{
    // A stored details height of 321 must survive, since no notes show in this frame and the
    // details pane then fills the whole column.
    m_settings.DetailsViewHeight = 321;
    CMainFrame& frame = Frame();
    frame.RefreshAfterOpen();
    QApplication::processEvents();
    frame.OuterSplitter().SetFirstPaneSize(250);
    frame.SelectNavigatorPage(NavigatorPage::Templates);
    frame.close();
    EXPECT_EQ(m_settings.NavigatorWidth, 250u);
    // The navigator width comes from the resize to 250, while the card width stays at the 350
    // default though the templates page was showing at close.
    EXPECT_EQ(m_settings.CardsViewWidth, 350u);
    EXPECT_EQ(m_settings.DetailsViewHeight, 321u);
}

// The user drags the grip above the page buttons, or uses their context menu, to show more or
// fewer pages expanded; the frame stores the count it closes with.
TEST_F(MainFrameTest, TheUserChangesHowManyNavigatorPagesShowExpanded)
{
    CMainFrame& frame = Frame();
    ActivateAndRefresh(frame);
    CPageNavigator& navigator = frame.Navigator();
    QWidget& grip = navigator.Grip();
    QApplication::processEvents();
    ASSERT_EQ(navigator.ExpandedCount(), 2);
    QToolButton* templatesButton = nullptr;
    for (QToolButton* button : navigator.findChildren<QToolButton*>()) {
        if (button->toolTip() == QStringLiteral("Templates")) {
            templatesButton = button;
        }
    }
    ASSERT_NE(templatesButton, nullptr);
    // Drag distances below are counted in button heights, so the test does not depend on the
    // style's button size.
    const int buttonHeight = templatesButton->height();
    EXPECT_EQ(templatesButton->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);

    // A drag of the grip by a distance on the screen, in steps, as a hand would move it; the
    // grip itself moves while the buttons are rearranged.
    const auto dragGrip = [&grip](std::initializer_list<int> steps) {
        const QPoint start = grip.mapToGlobal(grip.rect().center());
        QTest::mousePress(&grip, Qt::LeftButton, {}, grip.mapFromGlobal(start));
        int last = 0;
        for (const int dy : steps) {
            QTest::mouseMove(&grip, grip.mapFromGlobal(start + QPoint(0, dy)));
            last = dy;
        }
        QTest::mouseRelease(&grip, Qt::LeftButton, {}, grip.mapFromGlobal(start + QPoint(0, last)));
    };

    // Down by one button, then by two: no page expanded; the buttons show their icons only.
    dragGrip({buttonHeight / 2, buttonHeight * 3 / 2});
    EXPECT_EQ(navigator.ExpandedCount(), 1);
    // Starting again from the moved grip, two and a half heights would take two pages, but the
    // count stops at 0.
    dragGrip({buttonHeight * 3 / 2, buttonHeight * 5 / 2});
    EXPECT_EQ(navigator.ExpandedCount(), 0);
    // With no page expanded the buttons drop their text and show only icons.
    EXPECT_EQ(templatesButton->toolButtonStyle(), Qt::ToolButtonIconOnly);

    // Up by one button: one page expanded again.
    dragGrip({-buttonHeight / 2, -buttonHeight * 3 / 2});
    EXPECT_EQ(navigator.ExpandedCount(), 1);

    // The buttons' menu: more stops at the number of pages.
    const auto chooseFromMenu = [&](const QString& text) {
        // The menu runs its own event loop once opened, so the choice is made by a zero-delay
        // timer that fires inside that loop; only an enabled action with the exact text is
        // triggered.
        QTimer::singleShot(0, &frame, [text] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions()) {
                if (action->text() == text && action->isEnabled()) {
                    action->trigger();
                }
            }
            menu->close();
        });
        // A context menu event at the Templates button opens the buttons' menu.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                                templatesButton->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(templatesButton, &event);
    };
    // The first More goes from 1 to 2; the second finds nothing more to show, so the count stays
    // at the page count, 2.
    for (int expected : {2, 2}) {
        chooseFromMenu(QStringLiteral("Show &More Buttons"));
        EXPECT_EQ(navigator.ExpandedCount(), expected);
    }
    chooseFromMenu(QStringLiteral("Show &Fewer Buttons"));
    EXPECT_EQ(navigator.ExpandedCount(), 1);

    frame.close();
    // The count the frame closed with is the one stored.
    EXPECT_EQ(m_settings.NavigatorExpandedCount, 1);
}

// Hovering a toolbar button or a menu item shows the command's prompt in the status bar; the
// idle message comes back after.
TEST_F(MainFrameTest, TheStatusBarShowsThePromptOfTheHoveredCommand)
{
    CMainFrame& frame = Frame();
    ActivateAndRefresh(frame);
    QStatusBar* bar = frame.statusBar();
    // The idle label is found by its Ready text; it must hide while a prompt shows and come back
    // after.
    const QLabel* idle = nullptr;
    for (const QLabel* label : bar->findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("Ready")) {
            idle = label;
        }
    }
    ASSERT_NE(idle, nullptr);
    EXPECT_TRUE(idle->isVisible());

    auto* toolBar = frame.findChild<QToolBar*>();
    QWidget* newWallet = toolBar->widgetForAction(frame.CommandAction(57600));
    ASSERT_NE(newWallet, nullptr);
    // Sending the enter event directly shows the hover prompt without moving the real cursor.
    QEnterEvent enter(QPointF(2, 2), newWallet->mapToGlobal(QPointF(2, 2)),
                      newWallet->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(newWallet, &enter);
    EXPECT_EQ(bar->currentMessage(), QStringLiteral("Create a new wallet"));
    EXPECT_FALSE(idle->isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(newWallet, &leave);
    // On leave the message clears and the idle label shows again.
    EXPECT_EQ(bar->currentMessage(), QString());
    EXPECT_TRUE(idle->isVisible());

    QAction* find = frame.CommandAction(57636);
    // The second entry of the menu bar is Edit, as the title order in
    // MenusAndToolbarHoldTheirCommandsInOrder shows.
    QAction* edit = frame.menuBar()->actions().at(1);
    QMenu* editMenu = edit->menu();
    QTest::mouseClick(frame.menuBar(), Qt::LeftButton, {},
                      frame.menuBar()->actionGeometry(edit).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editMenu));
    QTest::mouseMove(editMenu, editMenu->actionGeometry(find).center());
    // The prompt of a hovered menu item arrives through events after the move, so the test waits
    // for it.
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] { return bar->currentMessage() == QStringLiteral("Find cards"); }));
    editMenu->close();

    // Every command of the menus has a prompt.
    for (const QAction* menuAction : frame.menuBar()->actions()) {
        for (const QAction* action : menuAction->menu()->actions()) {
            if (!action->isSeparator()) {
                EXPECT_FALSE(action->statusTip().isEmpty()) << action->text().toStdString();
            }
        }
    }
}

// CAP, NUM and SCRL are lit from the lock keys as the display server reports them, and stay
// unlit where it reports nothing.
TEST_F(MainFrameTest, LockIndicatorsFollowTheKeyboard)
{
    // The fixed keyboard reports the first and third lock on and the second off; the scoped
    // service makes the frame read that keyboard instead of the real one.
    platform::FixedKeyboardLocks keyboard(platform::LockKeys{true, false, true});
    platform::ScopedService<platform::KeyboardLocks> installedKeyboard(keyboard);
    CMainFrame& frame = Frame();
    ActivateAndRefresh(frame);
    // Joins the texts of the enabled indicator labels only, so an unlit indicator leaves no text;
    // a missing label also leaves none and fails the EXPECT.
    const auto lit = [&frame] {
        QString shown;
        for (const int id : {59137, 59138, 59139}) {
            auto* label = testsupport::FindControl<QLabel>(*frame.statusBar(), id);
            EXPECT_NE(label, nullptr);
            shown += label != nullptr && label->isEnabled() ? label->text() + u' ' : QString();
        }
        return shown.trimmed();
    };
    EXPECT_EQ(lit(), QStringLiteral("CAP SCRL"));

    const struct
    {
        std::optional<platform::LockKeys> keys;
        Qt::Key key;
        const char* shown;
    } changes[] = {
        {platform::LockKeys{false, true, true}, Qt::Key_CapsLock, "NUM SCRL"},
        {platform::LockKeys{false, true, false}, Qt::Key_ScrollLock, "NUM"},
        {std::nullopt, Qt::Key_NumLock, ""},
    };
    for (const auto& change : changes) {
        keyboard.set(change.keys);
        // The key press makes the frame read the locks again; the new state comes from the fixed
        // keyboard, not from the key.
        QTest::keyClick(&frame.Categories().Tree(), change.key);
        EXPECT_EQ(lit(), QString::fromLatin1(change.shown));
    }
}

// A menu's or bar's items in order: "caption id", "caption id (greyed)", "-" for a separator;
// radio items are marked "(radio)".
QStringList ItemsOf(const QList<QAction*>& actions)
{
    QStringList items;
    for (const QAction* action : actions) {
        if (action->isSeparator()) {
            items << QStringLiteral("-");
            continue;
        }
        // data holds the command id; an action without one prints 0.
        QString item = QStringLiteral("%1 %2").arg(action->text()).arg(action->data().toInt());
        if (!action->isEnabled()) {
            item += QStringLiteral(" (greyed)");
        }
        // Only an exclusive group makes radio items; a non-exclusive group is not marked.
        if (action->actionGroup() != nullptr && action->actionGroup()->isExclusive()) {
            item += QStringLiteral(" (radio)");
        }
        items << item;
    }
    return items;
}

TEST_F(MainFrameTest, MenusAndToolbarHoldTheirCommandsInOrder)
{
    CMainFrame& frame = Frame();
    QStringList titles;
    QStringList items;
    for (const QAction* menuAction : frame.menuBar()->actions()) {
        titles << menuAction->text();
        items << ItemsOf(menuAction->menu()->actions()) << QStringLiteral("|");
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"),
                                   QStringLiteral("&View"), QStringLiteral("&Tools"),
                                   QStringLiteral("&Help")}));
    // The whole layout, menu by menu, with | closing each menu; greyed items are those with
    // nothing selected right after the frame opens.
    const QStringList expected = {
        "&New Wallet...\tCtrl+N 57600", "&Open Wallet...\tCtrl+O 57601", "-",
        "Change &Password... 32800", "-", "Wallet &Information 32795",
        "&Wallet Synchronization Wizard 32801", "I&mport and Export Data... 32802", "-",
        "Recent File 57616 (greyed)", "-", "E&xit 57665", "|",
        //
        "Cu&t 57635 (greyed)", "&Copy 57634 (greyed)", "&Paste 57637 (greyed)",
        "&Delete\tDel 32772 (greyed)", "-", "New Ca&rd...\tCtrl+R 32777 (greyed)",
        "New Categ&ory...\tCtrl+T 32778 (greyed)", "-",
        "&Edit Selected...\tAlt+Enter 32775 (greyed)", "&Add to Favorites 32814 (greyed)", "-",
        "&Find...\tCtrl+F 57636", "Togg&le Passwords\tCtrl+P 32808 (greyed)", "|",
        //
        "&Menu Bar 32771", "&Toolbar 59392", "Status &Bar 59393", "-", "&Categories 32811 (radio)",
        "T&emplates 32812 (radio)", "-", "&Large Icons 59409 (radio)", "&Small Icons 59410 (radio)",
        "|",
        //
        "&Password Generator 32782", "-", "&Options... 32783", "|",
        //
        "&Vessik on the Web 32791", "&Check for Upgrade 32790", "-", "&Using Custom Icons 32792",
        "F&requently Asked Questions 32788", "&Technical Support 32789", "-",
        "&About Vessik... 57664", "|"};
    EXPECT_EQ(items, expected);

    QList<int> buttons;
    QStringList tips;
    for (const QAction* action : frame.findChild<QToolBar*>()->actions()) {
        // A separator counts as 0, so the button order is compared with gaps included.
        buttons << (action->isSeparator() ? 0 : action->data().toInt());
        if (!action->isSeparator()) {
            tips << action->toolTip();
        }
    }
    EXPECT_EQ(buttons, DesktopCommands::ToolBarLayout());
    EXPECT_EQ(tips.mid(0, 2), (QStringList{"New Wallet", "Open Wallet"}));
    EXPECT_TRUE(tips.contains(QStringLiteral("Edit Selected")));
}

// Each toolbar button shows a picture of its own from the program's icon theme, and Large
// Icons shows an arrangement of pictures, not the house that reads as "go home".
TEST_F(MainFrameTest, EveryToolbarButtonShowsAPictureOfItsOwn)
{
    // The icon theme the program installs with, wherever the test's data folders point.
    const QString theme = QIcon::themeName();
    // The theme and its search paths are saved here and put back at the end, so later tests see
    // the theme they had.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("Tango"));
    CMainFrame& frame = Frame();
    // Pictures are compared as 16 by 16 images, so two icons that differ only at other sizes still
    // count as alike.
    const auto pictureOf = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    QMap<int, QImage> pictures;
    for (const QAction* action : frame.findChild<QToolBar*>()->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        const QImage picture = pictureOf(action->icon());
        EXPECT_FALSE(picture.isNull()) << action->toolTip().toStdString();
        // Each picture is compared with every earlier one, so the message names both buttons of
        // any pair that look alike.
        for (auto other = pictures.cbegin(); other != pictures.cend(); ++other) {
            EXPECT_NE(picture, other.value())
                << action->data().toInt() << " and " << other.key() << " look alike";
        }
        pictures.insert(action->data().toInt(), picture);
    }
    ASSERT_TRUE(pictures.contains(CommandId::LargeIcons));
    EXPECT_NE(pictures.value(CommandId::LargeIcons),
              pictureOf(QIcon::fromTheme(QStringLiteral("go-home"))));
    QIcon::setThemeName(theme);
    QIcon::setThemeSearchPaths(searchPaths);
}

TEST_F(MainFrameTest, BarsMenuShowsAHiddenBarAgainAndTheNextStartKeepsTheBars)
{
    const auto barsMenu = [](CMainFrame& frame) {
        // The frame's popup menu holds the three bar toggles, keyed by command id; the test owns
        // the menu and deletes it.
        std::unique_ptr<QMenu> menu(frame.createPopupMenu());
        QMap<int, QAction*> actions;
        for (QAction* action : menu->actions()) {
            actions.insert(action->data().toInt(), action);
        }
        EXPECT_EQ(actions.keys(), (QList<int>{32771, 59392, 59393}));
        return actions;
    };
    {
        CMainFrame& frame = Frame();
        const QMap<int, QAction*> bars = barsMenu(frame);
        // Toggling the menu bar and the status bar off hides them.
        bars[32771]->trigger();
        bars[59393]->trigger();
        EXPECT_TRUE(frame.menuBar()->isHidden());
        EXPECT_TRUE(frame.statusBar()->isHidden());
        frame.close();
        // The first frame is closed so it stores its settings, then destroyed; the next Frame()
        // builds a new one that must start with both bars hidden and their toggles unchecked.
        m_frame.reset();
    }
    CMainFrame& frame = Frame();
    EXPECT_TRUE(frame.menuBar()->isHidden());
    EXPECT_TRUE(frame.statusBar()->isHidden());
    EXPECT_FALSE(frame.CommandAction(32771)->isChecked());
    EXPECT_FALSE(frame.CommandAction(59393)->isChecked());
    barsMenu(frame)[32771]->trigger();
    EXPECT_FALSE(frame.menuBar()->isHidden());
    EXPECT_TRUE(frame.CommandAction(32771)->isChecked());
}

TEST_F(MainFrameTest, TabInEasyFindMovesOnToTheCardListOrTheCategoryTree)
{
    CMainFrame& frame = Frame();
    ASSERT_NO_FATAL_FAILURE(ActivateAndRefresh(frame));
    SelectTreeCategory(m_personalId);
    CEasyFindTreeCtrl& easyFind = frame.EasyFind().Tree();

    easyFind.setFocus();
    // Backtab from Easy Find goes to the card list, and Tab goes to the category tree without
    // changing the category shown.
    QTest::keyClick(&easyFind, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(frame.CardsView()->List().hasFocus());

    easyFind.setFocus();
    QTest::keyClick(&easyFind, Qt::Key_Tab);
    EXPECT_TRUE(frame.Categories().Tree().hasFocus());
    EXPECT_EQ(frame.CardsView()->Caption(), QStringLiteral("Personal"));

    // With templates showing there is no card list, so Backtab also reaches the category tree.
    frame.SelectNavigatorPage(NavigatorPage::Templates);
    easyFind.setFocus();
    QTest::keyClick(&easyFind, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(frame.Categories().Tree().hasFocus());
}

// Which pane holds the keyboard focus.
QWidget* FocusedPane(CMainFrame& frame)
{
    // A pane counts as focused when it or one of its children holds the focus; a null card view,
    // as on the templates page, is skipped.
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* pane : std::initializer_list<QWidget*>{
             &frame.Navigator(), frame.CardsView(), &frame.DetailsView(), &frame.NotesView()}) {
        if (pane != nullptr && (pane == focus || pane->isAncestorOf(focus))) {
            return pane;
        }
    }
    return nullptr;
}

TEST_F(MainFrameTest, F4MovesThroughThePanesFromTheOneThatHasTheFocus)
{
    CMainFrame& frame = Frame();
    ASSERT_NO_FATAL_FAILURE(ActivateAndRefresh(frame));
    SelectTreeCategory(m_personalId);
    SelectListCard(m_bankId);

    enum Pane
    {
        Outside,
        Navigator,
        Cards,
        Details,
        Notes
    };
    // The widget in each pane that takes the focus; Outside has none, so it returns null.
    const auto paneWidget = [&frame](Pane pane) -> QWidget* {
        switch (pane) {
        case Navigator:
            return &frame.Categories().Tree();
        case Cards:
            return &frame.CardsView()->List();
        case Details:
            return &frame.DetailsView();
        case Notes:
            return &frame.NotesView();
        case Outside:
            break;
        }
        return nullptr;
    };
    struct Case
    {
        Pane from;
        Qt::KeyboardModifiers modifiers;
        bool notesShown;
        Pane to;
    };
    // F4 goes from navigator to cards, details and notes and back round; Shift goes the other way;
    // a hidden notes row is skipped; with no focus F4 starts at the navigator and Shift+F4 at the
    // notes; Ctrl and Alt leave the focus where it is.
    const Case cases[] = {
        {Navigator, Qt::NoModifier, true, Cards},    {Cards, Qt::NoModifier, true, Details},
        {Details, Qt::NoModifier, true, Notes},      {Notes, Qt::NoModifier, true, Navigator},
        {Details, Qt::NoModifier, false, Navigator}, {Cards, Qt::ShiftModifier, true, Navigator},
        {Navigator, Qt::ShiftModifier, true, Notes}, {Navigator, Qt::ShiftModifier, false, Details},
        {Notes, Qt::ShiftModifier, true, Details},   {Outside, Qt::NoModifier, true, Navigator},
        {Outside, Qt::ShiftModifier, true, Notes},   {Cards, Qt::ControlModifier, true, Cards},
        {Cards, Qt::AltModifier, true, Cards},
    };
    const QMap<Pane, QWidget*> panes = {{Navigator, &frame.Navigator()},
                                        {Cards, frame.CardsView()},
                                        {Details, &frame.DetailsView()},
                                        {Notes, &frame.NotesView()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " modifiers " << c.modifiers.toInt()
                                        << " notes " << c.notesShown);
        // Empty notes hide the notes row for this case.
        frame.ShowNotes(c.notesShown ? QStringLiteral("notes") : QString());
        QWidget* receiver = &frame;
        if (c.from == Outside) {
            if (QWidget* focus = QApplication::focusWidget()) {
                focus->clearFocus();
            }
        } else {
            paneWidget(c.from)->setFocus();
            // The key goes to whichever widget really took the focus, which may be a child of the
            // pane's widget.
            receiver = QApplication::focusWidget();
        }
        ASSERT_NE(receiver, nullptr);
        QTest::keyClick(receiver, Qt::Key_F4, c.modifiers);
        EXPECT_EQ(FocusedPane(frame), panes.value(c.to));
    }
}

TEST(SplitterWndExTest, HidingTheActivePaneMovesTheFocusOnAndShowingGivesItsSizeBack)
{
    CSplitterWndEx splitter(Qt::Horizontal);
    auto* left = new QLineEdit;
    auto* right = new QLineEdit;
    splitter.addWidget(left);
    splitter.addWidget(right);
    splitter.resize(600, 100);
    splitter.show();
    splitter.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&splitter));
    splitter.setSizes({350, 246});
    QApplication::processEvents();
    right->setFocus();
    int active = -1;
    // GetActivePane returns the focused pane and writes its index.
    EXPECT_EQ(splitter.GetActivePane(&active), right);
    EXPECT_EQ(active, 1);

    // Hiding the focused right pane moves the focus to the left one, which then takes the whole
    // 600 width.
    splitter.HideColumn(1);
    QApplication::processEvents();
    EXPECT_TRUE(left->hasFocus());
    EXPECT_EQ(splitter.PaneSize(0), 600);
    EXPECT_EQ(splitter.GetActivePane(&active), left);
    EXPECT_EQ(active, 0);

    // Showing the column again restores both sizes set before, 350 and 246.
    splitter.ShowColumn(1);
    QApplication::processEvents();
    EXPECT_EQ(splitter.PaneSize(0), 350);
    EXPECT_EQ(splitter.PaneSize(1), 246);
}

TEST_F(MainFrameTest, TabInTheCardListGoesToTheShownCardElseToTheCategoryTree)
{
    CMainFrame& frame = Frame();
    ASSERT_NO_FATAL_FAILURE(ActivateAndRefresh(frame));
    SelectTreeCategory(m_personalId);
    SelectListCard(m_bankId);
    CCustomListCtrl& list = frame.CardsView()->List();
    // The first editor of the shown card; Tab from the list enters it with its text, Bank,
    // selected.
    CCustomEdit* first = frame.DetailsView().Inspector().GetFirstEdit();
    ASSERT_NE(first, nullptr);

    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Tab);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(first->selectedText(), QStringLiteral("Bank"));

    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(frame.Categories().Tree().hasFocus());

    // With no card shown after ShowCardDetails(0), Tab from the list has no card to enter and goes
    // on to the tree.
    frame.ShowCardDetails(0);
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Tab);
    EXPECT_TRUE(frame.Categories().Tree().hasFocus());
}

TEST_F(MainFrameTest, AClickInAnyPaneIsUserActivity)
{
    CIdleTimer& idleTimer = m_wallet.services.IdleTimer();
    CMainFrame& frame = Frame();
    frame.RefreshAfterOpen();
    // Each check suspends the timer first, then the action must end the suspension.
    idleTimer.Suspend();
    QTest::mouseClick(frame.NotesView().Edit().viewport(), Qt::LeftButton);
    EXPECT_FALSE(idleTimer.IsSuspended());

    idleTimer.Suspend();
    QMenu* fileMenu = frame.menuBar()->findChild<QMenu*>();
    ASSERT_NE(fileMenu, nullptr);
    // Hovering a menu item counts as activity as well as a click.
    fileMenu->actions().first()->hover();
    EXPECT_FALSE(idleTimer.IsSuspended());
    // The frame's own timer ticks every second and runs only when auto shutdown is on.
    EXPECT_EQ(frame.IdleTimer().interval(), 1000);
    EXPECT_EQ(frame.IdleTimer().isActive(), m_settings.AutoShutdown);
}

TEST(NotesViewTest, NotesAreEscapedAndOnlyWebAndMailAddressesBecomeLinks)
{
    struct Case
    {
        QString notes;
        QString mustContain;
        QString mustNotContain;
    };
    // Markup in notes is escaped; http and https addresses become links with & written as &amp;; a
    // bare www address gets an http link; mailto becomes a link; other schemes stay plain text; a
    // quote inside an address is written as &quot; so it stays inside the href.
    const Case cases[] = {
        {QStringLiteral("<b>bold</b>"), QStringLiteral("&lt;b&gt;bold&lt;/b&gt;"),
         QStringLiteral("<b>")},
        {QStringLiteral("see https://bank.example/a?b=1&c=2 now"),
         QStringLiteral("<a href=\"https://bank.example/a?b=1&amp;c=2\">"), QString()},
        {QStringLiteral("mail mailto:me@example.org"), QStringLiteral("<a href=\"mailto:"),
         QString()},
        {QStringLiteral("visit www.bank.example today"),
         QStringLiteral("<a href=\"http://www.bank.example\">www.bank.example</a> today"),
         QString()},
        {QStringLiteral("javascript:alert(1)"), QStringLiteral("javascript:alert(1)"),
         QStringLiteral("<a ")},
        {QStringLiteral("file:///etc/passwd"), QStringLiteral("file:///etc/passwd"),
         QStringLiteral("<a ")},
        {QStringLiteral("https://x.example/\"onmouseover=\"y"), QStringLiteral("&quot;"),
         QStringLiteral("\"onmouseover")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notes.toStdString());
        const QString html = CNotesView::NotesToHtml(c.notes);
        EXPECT_TRUE(html.contains(c.mustContain)) << html.toStdString();
        // An empty mustNotContain means the case forbids nothing.
        if (!c.mustNotContain.isEmpty()) {
            EXPECT_FALSE(html.contains(c.mustNotContain)) << html.toStdString();
        }
    }
}

TEST(NotesViewTest, OnlyHttpHttpsAndMailtoLinksOpen)
{
    // Scheme matching ignores case, as HTTPS shows; any other scheme and an empty URL are not
    // openable.
    const std::pair<const char*, bool> cases[] = {
        {"http://a.example/", true},
        {"HTTPS://a.example/", true},
        {"mailto:me@example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"tel:123", false},
        {"", false},
    };
    for (const auto& [url, openable] : cases) {
        EXPECT_EQ(CNotesView::IsOpenableLink(QUrl(QString::fromLatin1(url))), openable) << url;
    }
}

TEST(NotesViewTest, CopyIsGreyedWithoutASelection)
{
    CNotesView view;
    view.SetText(QStringLiteral("some notes"));
    QMenu menu;
    view.FillContextMenu(menu);
    const QList<QAction*> actions = menu.actions();
    // The menu holds three entries; the first, copy, needs a selection, while the third is enabled
    // without one.
    ASSERT_EQ(actions.size(), 3);
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_TRUE(actions[2]->isEnabled());

    view.Edit().selectAll();
    QMenu withSelection;
    view.FillContextMenu(withSelection);
    EXPECT_TRUE(withSelection.actions()[0]->isEnabled());
}

TEST(SplitterWndExTest, HiddenPaneGetsItsSizeBackAndUnknownIndexesAreNotHidden)
{
    CSplitterWndEx splitter(Qt::Vertical);
    splitter.addWidget(new QWidget);
    splitter.addWidget(new QWidget);
    splitter.resize(200, 600);
    splitter.show();
    splitter.setSizes({400, 200});
    QApplication::processEvents();
    // The size is read back rather than taken from setSizes, and must come back exactly once the
    // row shows again.
    const int firstBeforeHide = splitter.PaneSize(0);

    splitter.HideRow(1);
    EXPECT_TRUE(splitter.IsRowHidden(1));
    EXPECT_EQ(splitter.VisibleCount(), 1);
    // Indexes beyond the panes, or negative, report not hidden instead of failing.
    EXPECT_FALSE(splitter.IsRowHidden(5));
    EXPECT_FALSE(splitter.IsColumnHidden(-1));

    splitter.ShowRow(1);
    QApplication::processEvents();
    EXPECT_FALSE(splitter.IsRowHidden(1));
    EXPECT_EQ(splitter.PaneSize(0), firstBeforeHide);
}

} // namespace
