/*
 * Tests CCustomListCtrl, a QListWidget that shows a wallet's categories and cards and reports user
 * actions through signals. It is filled by ShowCategory, or by ShowCards after ResetList. The
 * tests check sorting, selection, the item clipboard, the context menu, keys and taps, and its
 * look against a plain QListWidget. ScopedEdition decides the behaviour. The device lists
 * sub-categories in bold beside cards and announces a title. The desktop lists only cards and
 * announces none. The fixture records every signal into announced and commands, and each test gets
 * its own ItemViewTestWallet.
 */
#include "walletui/CustomListCtrl.h"

#include "IconTestSupport.h"
#include "platform/ScriptedUiPrompts.h"
#include "walletui/Edition.h"
#include "walletui/ItemArrangement.h"
#include "walletui/StringTable.h"
#include "walletui/WindowHelpers.h"
#include "walletui/WriteFailure.h"
#include "walletui/testing/ItemViewTestWallet.h"
#include "walletui/testing/WalletDamage.h"

#include <QContextMenuEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The command the scripted context menu picks in the right-click test, which must come back
// through commandTriggered.
const int kCut = 57635;

// The item texts in row order.
QStringList Texts(const QListWidget& list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row) {
        texts << list.item(row)->text();
    }
    return texts;
}

// Texts of the bold items only; on the device these are the categories.
QStringList BoldTexts(const QListWidget& list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->font().bold()) {
            texts << list.item(row)->text();
        }
    }
    return texts;
}

// The order of the list: letter case ignored first, deciding only between otherwise equal
// texts.
QStringList InListOrder(QStringList texts)
{
    // A stable sort keeps duplicates such as two "Same" entries in order. Example: "b", "B", "a"
    // become "a", "B", "b": "a" sorts first ignoring case, and "B" precedes "b" because its code
    // unit is smaller.
    std::stable_sort(texts.begin(), texts.end(), [](const QString& left, const QString& right) {
        const int ignoringCase = QString::compare(left, right, Qt::CaseInsensitive);
        return ignoringCase != 0 ? ignoringCase < 0 : left < right;
    });
    return texts;
}

class CustomListCtrlTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { icontest::LoadIconLibrary(); }

    // A shown list of the edition, with its context menu's commands recorded.
    std::unique_ptr<CCustomListCtrl> MakeList()
    {
        // Shown at a fixed 240 x 320 so layout, hit testing and key movement work as on screen.
        auto list = std::make_unique<CCustomListCtrl>();
        list->resize(240, 320);
        list->show();
        // Every signal the tests watch is recorded: commands by id, and the others as readable
        // text in the order emitted.
        QObject::connect(list.get(), &CCustomListCtrl::commandTriggered,
                         [this](int command) { commands.push_back(command); });
        QObject::connect(list.get(), &CCustomListCtrl::titleChanged,
                         [this](const QString& title) { announced << "title(" + title + ")"; });
        QObject::connect(list.get(), &CCustomListCtrl::openSelectedRequested,
                         [this] { announced << QStringLiteral("openSelected()"); });
        QObject::connect(list.get(), &CCustomListCtrl::tabPressed, [this](bool shift) {
            announced << (shift ? QStringLiteral("tab(shift)") : QStringLiteral("tab(no shift)"));
        });
        return list;
    }

    // Fails unless exactly one item has this text, then selects its row through the list's own
    // call.
    void SelectText(CCustomListCtrl& list, const QString& text)
    {
        const auto found = list.findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        list.SelectItem(list.row(found.first()));
    }

    // Sends the event to the viewport with a global position, as a mouse right-click would.
    void RightClick(CCustomListCtrl& list, QPoint viewportPosition)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, viewportPosition,
                                list.viewport()->mapToGlobal(viewportPosition));
        QApplication::sendEvent(list.viewport(), &event);
    }

    // What the list announced, in order.
    QStringList announced;
    // The wallet the list reads; its clipboard is the one cut and copy fill.
    ItemViewTestWallet wallet;
    std::vector<int> commands;
};

TEST_F(CustomListCtrlTest, DeviceTopLevelListsTheTopLevelCategoriesBoldAndNoCards)
{
    ScopedEdition device(Edition::Device);
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    wallet.AddCategory(QStringLiteral("work"));
    wallet.AddCategory(QStringLiteral("Bank"), home);
    wallet.AddCard(QStringLiteral("Loose card"), home);
    auto list = MakeList();
    // A different card set is set first, to show that ShowCategory sets it back to the category
    // set.
    list->SetCardSet(CCustomListCtrl::CardSetFavorites);

    // -1 shows the top level. The sub-category Bank and the card inside Home must not appear.
    list->ShowCategory(-1);

    EXPECT_EQ(Texts(*list), (QStringList{"Home", "work"}));
    EXPECT_EQ(BoldTexts(*list), (QStringList{"Home", "work"}));
    EXPECT_EQ(CCustomListCtrl::ItemData(list->item(0))->GetType(), CItemData::TypeCategory);
    EXPECT_EQ(CCustomListCtrl::ItemData(list->item(0))->GetId(), home);
    EXPECT_EQ(announced, QStringList{"title(Categories and Cards)"});
    // The top level reports category 0.
    EXPECT_EQ(list->GetCategoryId(), 0);
    EXPECT_EQ(list->GetCardSet(), CCustomListCtrl::CardSetCategory);
    EXPECT_EQ(list->GetSelectedItemData(), nullptr);
}

TEST_F(CustomListCtrlTest, CategoryZeroIsTheTopLevelNotEveryCardOfTheWallet)
{
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    const int bank = wallet.AddCategory(QStringLiteral("Bank"), home);
    wallet.AddCard(QStringLiteral("Savings"), bank);
    wallet.AddCard(QStringLiteral("Checking"), home);
    {
        ScopedEdition device(Edition::Device);
        auto list = MakeList();
        // On the device, 0 lists the top-level categories, like -1.
        list->ShowCategory(0);
        EXPECT_EQ(Texts(*list), QStringList{"Home"});
    }
    ScopedEdition desktop(Edition::Desktop);
    auto list = MakeList();
    // On the desktop, 0 lists nothing rather than every card.
    list->ShowCategory(0);
    EXPECT_EQ(list->count(), 0);
}

TEST_F(CustomListCtrlTest, DeviceCategoryListsSubCategoriesAndCardsTogetherInTextOrder)
{
    ScopedEdition device(Edition::Device);
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    wallet.AddCategory(QStringLiteral("zeta"), home);
    wallet.AddCategory(QStringLiteral("Alpha"), home);
    // The third argument marks the card a favourite, which its item data reports.
    const int gamma = wallet.AddCard(QStringLiteral("Gamma"), home, true);
    wallet.AddCard(QStringLiteral("beta"), home);
    // A card of another category, which must not appear.
    wallet.AddCard(QStringLiteral("Other category"), wallet.AddCategory(QStringLiteral("Work")));
    auto list = MakeList();

    list->ShowCategory(home);

    // Categories and cards are sorted together ignoring case, not in groups.
    EXPECT_EQ(Texts(*list), (QStringList{"Alpha", "beta", "Gamma", "zeta"}));
    EXPECT_EQ(BoldTexts(*list), (QStringList{"Alpha", "zeta"}));
    const CItemData* card = CCustomListCtrl::ItemData(list->item(2));
    EXPECT_EQ(card->GetType(), CItemData::TypeCard);
    EXPECT_EQ(card->GetId(), gamma);
    EXPECT_TRUE(card->IsFavorite());
    EXPECT_EQ(announced, QStringList{"title(Home)"});
    EXPECT_EQ(list->GetCategoryId(), home);
    EXPECT_EQ(list->GetSelectedItemData(), nullptr);
}

TEST_F(CustomListCtrlTest, DeviceTitleFallsBackWhenTheCategoryCannotBeLoaded)
{
    ScopedEdition device(Edition::Device);
    auto list = MakeList();
    // No category has this id, so it cannot be loaded.
    list->ShowCategory(4711);
    EXPECT_EQ(list->count(), 0);
    // No stale title of what was shown before.
    EXPECT_EQ(announced, QStringList{"title(Categories and Cards)"});
}

TEST_F(CustomListCtrlTest, DesktopCategoryListsOnlyItsCardsAndSetsNoTitle)
{
    ScopedEdition desktop(Edition::Desktop);
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    wallet.AddCategory(QStringLiteral("Bank"), home);
    wallet.AddCard(QStringLiteral("Checking"), home);
    auto list = MakeList();
    // The desktop list reports that it shows no categories.
    EXPECT_FALSE(list->ShowsCategories());

    list->ShowCategory(home);

    EXPECT_EQ(Texts(*list), QStringList{"Checking"});
    EXPECT_TRUE(BoldTexts(*list).isEmpty());
    EXPECT_TRUE(announced.isEmpty());
    CCategory pasted;
    pasted.SetId(99);
    // Since the desktop shows no categories, adding one is refused.
    EXPECT_FALSE(list->AddCategoryItem(pasted));
}

class DamagedListTest : public CustomListCtrlTest, public testing::WithParamInterface<Edition>
{
};

// Another program damaged the wallet while the list showed it: opening the category again
// shows nothing of it, and the user is told once.
TEST_P(DamagedListTest, ACategoryOfAWalletDamagedMeanwhileShowsNothingAndSaysSoOnce)
{
    const ScopedEdition edition(GetParam());
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    wallet.AddCategory(QStringLiteral("Bank"), home);
    wallet.AddCard(QStringLiteral("Checking"), home);
    auto list = MakeList();
    list->ShowCategory(home);
    ASSERT_GT(list->count(), 0);
    announced.clear();

    // Damages the wallet file from outside while the list still shows it.
    MakeCardCategoryIndexStale(wallet.Path());
    platform::ScriptedUiPrompts prompts;
    // The scripted prompts serve as the UI prompts service while installed is alive, and the one
    // message is answered OK.
    const platform::ScopedService<platform::UiPrompts> installed(prompts);
    prompts.answerMessage(platform::PromptAnswer::Ok);
    list->ShowCategory(home);

    EXPECT_EQ(list->count(), 0);
    // Exactly one message, even though the reload may meet the damage more than once.
    ASSERT_EQ(prompts.records().size(), 1u);
    EXPECT_EQ(prompts.records()[0].text, LoadResString(kWalletDamagedText));
    if (GetParam() == Edition::Device) {
        EXPECT_EQ(announced, QStringList{"title(Categories and Cards)"});
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, DamagedListTest,
                         testing::Values(Edition::Desktop, Edition::Device));

TEST_F(CustomListCtrlTest, ItemsAddedOneByOneAreSortedSelectedFoundRefreshedAndRemoved)
{
    ScopedEdition desktop(Edition::Desktop);
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    wallet.AddCard(QStringLiteral("Bravo"), home);
    wallet.AddCard(QStringLiteral("Delta"), home);
    auto list = MakeList();
    list->ShowCategory(home);

    CCard card;
    // The card is saved to the wallet first; the list adds only cards that have an id.
    card.SetId(wallet.AddCard(QStringLiteral("charlie"), home));
    card.SetName(u"charlie");
    // The new item takes its sorted place, between "Bravo" and "Delta" ignoring case, and becomes
    // selected.
    EXPECT_TRUE(list->AddCardItem(card));
    EXPECT_EQ(Texts(*list), (QStringList{"Bravo", "charlie", "Delta"}));
    EXPECT_EQ(list->GetSelectedId(), card.GetId());
    EXPECT_TRUE(list->IsCardSelected());
    // FindItem matches the type as well as the id, so the same id as a category is not found.
    EXPECT_EQ(list->FindItem(CItemData::TypeCard, static_cast<int>(card.GetId())), 1);
    EXPECT_EQ(list->FindItem(CItemData::TypeCategory, static_cast<int>(card.GetId())), -1);

    card.SetName(u"Echo");
    card.SetFavorite(1);
    // A rename moves the item to its new sorted place, and the favourite flag is carried over.
    EXPECT_TRUE(list->UpdateCardItem(card));
    EXPECT_EQ(Texts(*list), (QStringList{"Bravo", "Delta", "Echo"}));
    EXPECT_TRUE(CCustomListCtrl::ItemData(list->item(2))->IsFavorite());

    list->RemoveItem(CItemData::TypeCard, static_cast<int>(card.GetId()));
    EXPECT_EQ(Texts(*list), (QStringList{"Bravo", "Delta"}));
    // Removing an id the list does not hold changes nothing.
    list->RemoveItem(CItemData::TypeCard, 4711);
    EXPECT_EQ(list->count(), 2);

    // A card never saved to the wallet can be neither added nor updated.
    CCard unsaved;
    EXPECT_FALSE(list->AddCardItem(unsaved));
    EXPECT_FALSE(list->UpdateCardItem(unsaved));
}

TEST_F(CustomListCtrlTest, CardSetsAreShownInOneFillWithoutSelection)
{
    ScopedEdition device(Edition::Device);
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    wallet.AddCard(QStringLiteral("b"), home);
    wallet.AddCard(QStringLiteral("A"), home);
    auto list = MakeList();
    // ShowCards fills a list prepared by hand: emptied, given a category and given a card set.
    list->ResetList();
    list->SetCategoryShown(0);
    list->SetCardSet(CCustomListCtrl::CardSetRecent);
    CCardList cards;
    ASSERT_EQ(wallet.Layer().Load(&cards, 1, home), 1);

    list->ShowCards(cards);

    // The cards arrive sorted, nothing is selected, the card set stays recent and no title is
    // announced.
    EXPECT_EQ(Texts(*list), (QStringList{"A", "b"}));
    EXPECT_EQ(list->GetSelectedItemData(), nullptr);
    EXPECT_EQ(list->GetCardSet(), CCustomListCtrl::CardSetRecent);
    EXPECT_TRUE(announced.isEmpty());
}

// A fill into a list emptied and drawn before: the view learns of every item at once, so each
// is placed, drawn where it is hit, and reached by keys.
TEST_F(CustomListCtrlTest, CardsFilledIntoAnEmptiedListArePlacedAndReachable)
{
    ScopedEdition desktop(Edition::Desktop);
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    for (int n = 0; n < 30; ++n) {
        // Two-digit, zero-padded names, "Card 00" to "Card 29", so text order is number order.
        wallet.AddCard(QStringLiteral("Card %1").arg(n, 2, 10, QChar(u'0')), home);
    }
    auto list = MakeList();
    SetListViewStyle(list.get(), ListViewStyle::List);
    list->ResetList();
    // Lets the emptied list be laid out and drawn before the fill.
    QApplication::processEvents();
    CCardList cards;
    ASSERT_EQ(wallet.Layer().Load(&cards, 1, home), 1);

    list->ShowCards(cards);
    // Lets the view lay out the fill before positions are read.
    QApplication::processEvents();

    ASSERT_EQ(list->count(), 30);
    const QRect first = list->visualItemRect(list->item(0));
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(list->itemAt(first.center()), list->item(0));
    for (int row = 1; row < list->count(); ++row) {
        EXPECT_FALSE(list->visualItemRect(list->item(row)).isEmpty()) << row;
    }
    list->setFocus();
    // The first key makes the first item current; End then goes to the last.
    QTest::keyClick(list.get(), Qt::Key_Home);
    EXPECT_EQ(list->currentRow(), 0);
    QTest::keyClick(list.get(), Qt::Key_End);
    EXPECT_EQ(list->currentRow(), 29);
    EXPECT_EQ(list->item(29)->text(), QStringLiteral("Card 29"));
    // End also scrolls the last item into the viewport.
    EXPECT_TRUE(list->viewport()->rect().intersects(list->visualItemRect(list->item(29))));
}

TEST_F(CustomListCtrlTest, FillsSortNamesThatDifferInLetterCaseOrOutsideAscii)
{
    ScopedEdition desktop(Edition::Desktop);
    // Names that differ only in letter case, duplicates, an empty name and characters outside
    // ASCII, some beyond the basic plane.
    const QStringList names = {
        "b",
        "B",
        "a",
        "Same",
        "Same",
        QString(),
        "\u00c4x",
        "\u00e4x",
        "Ax",
        "stra\u00dfe",
        "STRASSE",
        "Strasse",
        "\u01c5e",
        "\u01c6e",
        "\u01c4e",
        "\u03a3\u03af",
        "\u03c3\u03af",
        "\u03c2\u03af",
        "\u0130x",
        "ix",
        "\uff3a",
        "\uff5a",
        "z",
        "\U00010428x",
        "\U00010400x",
        "\U00010400",
        "\U0001f600",
        "\ufb01",
    };
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    for (const QString& name : names) {
        wallet.AddCard(name, home);
    }
    const QStringList more = {"A", "\U00010428", "Same", "zz"};
    const int other = wallet.AddCategory(QStringLiteral("Other"));
    for (const QString& name : more) {
        wallet.AddCard(name, other);
    }
    auto list = MakeList();

    list->ShowCategory(home);
    // The expected order is computed by InListOrder, so the list must follow the same rule for
    // every name.
    EXPECT_EQ(Texts(*list), InListOrder(names));

    // Cards shown into a list that holds items already take their places among them.
    CCardList cards;
    ASSERT_EQ(wallet.Layer().Load(&cards, 1, other), 1);
    list->ShowCards(cards);
    // The second category's cards merge among the first's by the same rule. The duplicate "Same"
    // and the near-duplicates "A" and "Ax" test where ties land.
    EXPECT_EQ(Texts(*list), InListOrder(names + more));
    EXPECT_EQ(list->GetSelectedItemData(), nullptr);
}

TEST_F(CustomListCtrlTest, CutAndCopyFillTheItemClipboardWithTheCategoryShownAsSource)
{
    ScopedEdition device(Edition::Device);
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    const int bank = wallet.AddCategory(QStringLiteral("Bank"), home);
    const int card = wallet.AddCard(QStringLiteral("Checking"), home);
    auto list = MakeList();
    list->ShowCategory(home);
    // A card copy of an unrelated id is placed first, so any refused cut or copy can be seen to
    // leave it untouched.
    ASSERT_TRUE(wallet.clipboard.SetItem(CItemData::TypeCard, 4711, 3, CItemClipboard::ModeCopy));

    // With nothing selected, cut fails and the clipboard is unchanged.
    EXPECT_FALSE(list->CutSelected());
    EXPECT_EQ(wallet.clipboard.GetItem().GetId(), 4711);

    SelectText(*list, QStringLiteral("Bank"));
    // On the device a category cannot be copied, but it can be cut. The cut records the shown
    // category, Home, as the source.
    EXPECT_FALSE(list->CopySelected());
    EXPECT_EQ(wallet.clipboard.GetItem().GetId(), 4711);
    EXPECT_TRUE(list->CutSelected());
    EXPECT_EQ(wallet.clipboard.GetItem().GetId(), bank);
    EXPECT_EQ(wallet.clipboard.GetMode(), CItemClipboard::ModeCut);
    EXPECT_EQ(wallet.clipboard.GetSourceCategoryId(), home);

    SelectText(*list, QStringLiteral("Checking"));
    EXPECT_TRUE(list->CopySelected());
    EXPECT_EQ(wallet.clipboard.GetItem().GetType(), CItemData::TypeCard);
    EXPECT_EQ(wallet.clipboard.GetItem().GetId(), card);
    EXPECT_EQ(wallet.clipboard.GetMode(), CItemClipboard::ModeCopy);
}

TEST_F(CustomListCtrlTest, ContextMenuFollowsTheSelectionAndTheItemClipboard)
{
    ScopedEdition device(Edition::Device);
    const ItemCommandIds ids = ItemCommands();
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    const int work = wallet.AddCategory(QStringLiteral("Work"));
    const int bank = wallet.AddCategory(QStringLiteral("Bank"), work);
    wallet.AddCard(QStringLiteral("Checking"), home);
    auto list = MakeList();
    QMenu menu;
    // Reads the menu as pairs of command id (0 for a separator) and enabled state.
    const auto shown = [&menu] {
        std::vector<std::pair<int, bool>> items;
        for (const QAction* action : menu.actions()) {
            items.emplace_back(action->isSeparator() ? 0 : action->data().toInt(),
                               action->isEnabled());
        }
        return items;
    };

    list->ShowCategory(-1);
    list->UpdateContextMenu(menu);
    // The top level with an empty clipboard offers a new category and a disabled paste.
    EXPECT_EQ(shown(), (std::vector<std::pair<int, bool>>{
                           {ids.newCategory, true}, {0, true}, {ids.paste, false}}));

    // A category cut from elsewhere may come to the top level.
    ASSERT_TRUE(
        wallet.clipboard.SetItem(CItemData::TypeCategory, bank, work, CItemClipboard::ModeCut));
    list->UpdateContextMenu(menu);
    EXPECT_EQ(shown(), (std::vector<std::pair<int, bool>>{
                           {ids.newCategory, true}, {0, true}, {ids.paste, true}}));

    list->ShowCategory(home);
    SelectText(*list, QStringLiteral("Checking"));
    list->UpdateContextMenu(menu);
    // A selected card gets the full card menu of ten entries, ending with an enabled favourite
    // command.
    EXPECT_EQ(shown().size(), 10u);
    EXPECT_EQ(shown().back(), std::make_pair(ids.favorite, true));
}

TEST_F(CustomListCtrlTest, DeviceEnterAnnouncesThatTheSelectedItemOpens)
{
    ScopedEdition device(Edition::Device);
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    auto list = MakeList();
    list->ShowCategory(-1);
    announced.clear();
    list->SelectItem(list->FindItem(CItemData::TypeCategory, home));

    // Return announces that the selected item opens. The device announces nothing for Tab.
    QTest::keyClick(list.get(), Qt::Key_Return);
    QTest::keyClick(list.get(), Qt::Key_Tab);

    EXPECT_EQ(announced, QStringList{"openSelected()"});
}

TEST_F(CustomListCtrlTest, DesktopTabAnnouncesThatTheFocusMovesOn)
{
    ScopedEdition desktop(Edition::Desktop);
    auto list = MakeList();
    QTest::keyClick(list.get(), Qt::Key_Tab);
    // Shift with Tab and Backtab with Shift both announce a shifted tab. Return announces nothing
    // on the desktop.
    QTest::keyClick(list.get(), Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(list.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(list.get(), Qt::Key_Return);
    EXPECT_EQ(announced, (QStringList{"tab(no shift)", "tab(shift)", "tab(shift)"}));
}

TEST_F(CustomListCtrlTest, DesktopRightClickSendsTheChosenCommandToTheMainWindow)
{
    ScopedEdition desktop(Edition::Desktop);
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    wallet.AddCard(QStringLiteral("Checking"), home);
    auto list = MakeList();
    list->ShowCategory(home);
    SelectText(*list, QStringLiteral("Checking"));

    // The script answers the next context menu with this command and records what the menu held.
    ContextMenuScript script(kCut);
    RightClick(*list, list->visualItemRect(list->item(0)).center());

    ASSERT_TRUE(script.Shown());
    // The menu for a card that is not a favourite, shown in Home.
    EXPECT_EQ(script.Items(), ListContextMenu({CItemData::TypeCard, home, false}));
    EXPECT_EQ(commands, std::vector<int>{kCut});
    // The list only forwards the command; the cut itself is left to whoever handles
    // commandTriggered, so the clipboard stays empty.
    EXPECT_EQ(wallet.clipboard.GetMode(), CItemClipboard::ModeEmpty);
}

TEST_F(CustomListCtrlTest, DeviceHoldOnEmptySpaceClearsTheSelectionAndOffersTheTopLevelMenu)
{
    ScopedEdition device(Edition::Device);
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    auto list = MakeList();
    list->ShowCategory(-1);
    list->SelectItem(list->FindItem(CItemData::TypeCategory, home));

    ContextMenuScript script;
    // A point inside the 240 x 320 list but below its only item.
    RightClick(*list, QPoint(200, 300));

    ASSERT_TRUE(script.Shown());
    EXPECT_EQ(list->GetSelectedItemData(), nullptr);
    EXPECT_EQ(script.Commands(),
              (std::vector<int>{ItemCommands().newCategory, 0, ItemCommands().paste}));
    // The script picks no command, so none is sent.
    EXPECT_TRUE(commands.empty());
}

TEST_F(CustomListCtrlTest, DeviceTapAndHoldSelectsTheItemAndIsNoTap)
{
    ScopedEdition device(Edition::Device);
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    const int card = wallet.AddCard(QStringLiteral("Checking"), home);
    auto list = MakeList();
    list->ShowCategory(home);
    QSignalSpy taps(list.get(), &QListWidget::itemClicked);
    const QPoint onCard = list->visualItemRect(list->item(0)).center();

    // The script answers the menu with the edit command and lets the test wait until it appears
    // while the stylus is still down.
    ContextMenuScript script(ItemCommands().editSelected);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, onCard);
    ASSERT_TRUE(script.Wait());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, onCard);

    EXPECT_EQ(list->GetSelectedId(), card);
    EXPECT_EQ(commands, std::vector<int>{ItemCommands().editSelected});
    // The hold opened the menu instead of counting as a click.
    EXPECT_EQ(taps.count(), 0);

    // A short tap is a tap.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, onCard);
    EXPECT_EQ(taps.count(), 1);
}

TEST_F(CustomListCtrlTest, IconsFollowTheSmallIconsSetting)
{
    icontest::IconSettings settings(Edition::Desktop);
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    wallet.AddCard(QStringLiteral("Checking"), home);
    auto list = MakeList();

    list->ShowCategory(home);
    // Without the small-icons setting, items carry 32-pixel icons.
    EXPECT_EQ(list->iconSize(), QSize(32, 32));
    EXPECT_FALSE(list->item(0)->icon().isNull());

    settings.Settings().CardsViewSmallIcons = true;
    // The setting is read again on the next fill, which switches to 16-pixel icons in the List
    // arrangement.
    list->ShowCategory(home);
    EXPECT_EQ(list->iconSize(), QSize(16, 16));
    EXPECT_EQ(GetListViewStyle(*list), ListViewStyle::List);
    EXPECT_FALSE(list->item(0)->icon().isNull());
}

// The look of the flowing arrangements: each item where, and as large as, a plain list of the
// same items in the same arrangement puts it (with the arrangements' own rules: items within
// the view, kept in place), so names wrap and elide exactly as such a list shows them; the
// same after a rename, a new text size and a narrower list.
class CardListLookTest : public CustomListCtrlTest,
                         public testing::WithParamInterface<ListViewStyle>
{
protected:
    // A plain list holding copies of the list's items, in its order, arrangement (with the
    // icon view's cells), fonts, icon size, size, current item and selection.
    static std::unique_ptr<QListWidget> PlainCopy(const CCustomListCtrl& list)
    {
        auto plain = std::make_unique<QListWidget>();
        // Both lists draw items through the same fitting delegate and keep them arranged, so only
        // the list's own behaviour can differ.
        plain->setItemDelegate(new FittedItemDelegate(*plain));
        KeepItemsArranged(*plain);
        // Neither list draws a focus frame.
        plain->setFocusPolicy(Qt::NoFocus);
        // Showing the copy must not take activation from the list being checked.
        plain->setAttribute(Qt::WA_ShowWithoutActivating);
        plain->setFont(list.font());
        SetListViewStyle(plain.get(), GetListViewStyle(list));
        // The icon view's cells, in which names wrap.
        plain->setGridSize(list.gridSize());
        plain->setWordWrap(list.wordWrap());
        plain->setIconSize(list.iconSize());
        plain->resize(list.size());
        for (int row = 0; row < list.count(); ++row) {
            // Through the item's roles: the list's items keep some of them in their own way.
            auto* copy = new QListWidgetItem;
            // Only these roles are copied; the plain list lays out and draws from them alone.
            for (const int role :
                 {Qt::DisplayRole, Qt::DecorationRole, Qt::FontRole, Qt::CheckStateRole}) {
                copy->setData(role, list.item(row)->data(role));
            }
            plain->addItem(copy);
        }
        // Makes the same row current without touching the selection; the selection is copied row
        // by row after.
        plain->setCurrentRow(list.currentRow(), QItemSelectionModel::NoUpdate);
        for (int row = 0; row < list.count(); ++row) {
            plain->item(row)->setSelected(list.item(row)->isSelected());
        }
        plain->show();
        return plain;
    }

    static QImage Drawn(QWidget& viewport)
    {
        // Both grabs are converted to one format so pixels compare value for value.
        return viewport.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }

    // The smallest rectangle holding every pixel in which the pictures differ.
    static QRect DifferingArea(const QImage& left, const QImage& right)
    {
        // Pictures of different sizes differ everywhere; the united rectangle is never empty.
        if (left.size() != right.size()) {
            return left.rect().united(right.rect());
        }
        QRect area;
        for (int y = 0; y < left.height(); ++y) {
            for (int x = 0; x < left.width(); ++x) {
                if (left.pixel(x, y) != right.pixel(x, y)) {
                    area = area.united(QRect(x, y, 1, 1));
                }
            }
        }
        return area;
    }

    // Rectangles as text, so a failure prints both positions readably.
    static std::string Describe(const QRect& rect)
    {
        return QStringLiteral("%1,%2 %3x%4")
            .arg(rect.x())
            .arg(rect.y())
            .arg(rect.width())
            .arg(rect.height())
            .toStdString();
    }

    static void ExpectSameLook(CCustomListCtrl& list)
    {
        // Drops focus so neither list draws its focus frame.
        list.clearFocus();
        const auto plain = PlainCopy(list);
        // Lets the copy lay out and paint before it is measured.
        QApplication::processEvents();
        ASSERT_EQ(plain->count(), list.count());
        for (int row = 0; row < list.count(); ++row) {
            EXPECT_EQ(Describe(list.visualItemRect(list.item(row))),
                      Describe(plain->visualItemRect(plain->item(row))))
                << "row " << row << ": " << list.item(row)->text().toStdString();
        }
        // Equal scroll ranges show that the content sizes match as well.
        EXPECT_EQ(list.horizontalScrollBar()->maximum(), plain->horizontalScrollBar()->maximum());
        EXPECT_EQ(list.verticalScrollBar()->maximum(), plain->verticalScrollBar()->maximum());
        // An empty rectangle means no pixel differs.
        EXPECT_EQ(Describe(DifferingArea(Drawn(*list.viewport()), Drawn(*plain->viewport()))),
                  Describe(QRect()));
    }
};

TEST_P(CardListLookTest, ItemsSitAndDrawAsInAPlainListOfTheSameArrangement)
{
    ScopedEdition device(Edition::Device);
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    // A long bold category name, which must wrap or elide like a plain item in bold.
    wallet.AddCategory(QStringLiteral("A sub-category with a long bold name"), home);
    wallet.AddCategory(QStringLiteral("Tax"), home);
    const QStringList names = {
        QStringLiteral("A"),
        QStringLiteral("Bank"),
        QStringLiteral("Card number 12345"),
        QStringLiteral("A name of many words that is far wider than any column of the list"),
        QStringLiteral("Onesinglewordfarwiderthanthelistcanshowinitswholelength"),
        QStringLiteral("Stra\u00dfe \u00c4pfel \u03a3\u03af\u03c3\u03c5\u03c6\u03bf\u03c2"),
        QStringLiteral("Two\nlines"),
        QString(),
    };
    for (const QString& name : names) {
        wallet.AddCard(name, home);
    }
    // Forty more cards, so the list overflows and must scroll.
    for (int n = 0; n < 40; ++n) {
        wallet.AddCard(QStringLiteral("Card %1").arg(n * 7919), home);
    }
    auto list = MakeList();
    list->ResetList();
    // The arrangement is set on the emptied list before the fill.
    SetListViewStyle(list.get(), GetParam());
    list->ShowCategory(home);
    QApplication::processEvents();
    {
        SCOPED_TRACE("step 1");
        ExpectSameLook(*list);
    }

    // A name that changes takes its new size at the next layout, and on the next fill.
    list->item(0)->setText(QStringLiteral("A now much longer name than it was before"));
    // So does an item given a smaller picture, or data that takes room of its own.
    QPixmap smaller(8, 8);
    smaller.fill(Qt::red);
    list->item(1)->setIcon(QIcon(smaller));
    list->item(2)->setCheckState(Qt::Checked);
    // Lays out again so the changed text, icon and check box take effect before comparing.
    list->doItemsLayout();
    {
        SCOPED_TRACE("step 2");
        ExpectSameLook(*list);
    }
    // The fill replaces the changed items with the wallet's, and their sizes must follow.
    list->ShowCategory(home);
    QApplication::processEvents();
    {
        SCOPED_TRACE("step 3");
        ExpectSameLook(*list);
    }

    // Larger text, then a narrower list.
    QFont larger = list->font();
    // Text half again as large, so every item must be measured anew.
    larger.setPointSizeF(larger.pointSizeF() * 1.5);
    list->setFont(larger);
    QApplication::processEvents();
    {
        SCOPED_TRACE("step 4");
        ExpectSameLook(*list);
    }
    // Half the width forces a new wrap and flow.
    list->resize(list->width() / 2, list->height());
    list->doItemsLayout();
    {
        SCOPED_TRACE("step 5");
        ExpectSameLook(*list);
    }
}

// Every arrangement in which items flow is checked.
INSTANTIATE_TEST_SUITE_P(FlowingArrangements, CardListLookTest,
                         testing::Values(ListViewStyle::Icon, ListViewStyle::SmallIcon,
                                         ListViewStyle::List));

} // namespace
