/*
 * Exercises CCustomTreeCtrl against a small test wallet in both the Device and Desktop editions.
 * It covers loading and sorting categories and cards, and closed, missing or damaged wallets. It
 * also covers adding, renaming, moving, cutting, pasting and deleting items, and how keys and
 * context-menu events are routed. Each test fills a wallet, builds a tree through MakeTree, calls
 * Reload, and only then inspects rows, selection and what the tree announced. Outline turns a
 * subtree into one string so its shape and child order can be compared in a single assertion.
 * Message prompts are answered by ScriptedUiPrompts and menus by ContextMenuScript, and both
 * record what was shown.
 */
#include "walletui/CustomTreeCtrl.h"

#include "IconTestSupport.h"
#include "platform/ScriptedUiPrompts.h"
#include "walletui/Edition.h"
#include "walletui/StringTable.h"
#include "walletui/WriteFailure.h"
#include "walletui/testing/ItemViewTestWallet.h"
#include "walletui/testing/WalletDamage.h"

#include <QContextMenuEvent>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The subtree under item as "name(child, child)", children in their order in the tree.
QString Outline(const QTreeWidgetItem* item)
{
    // Recurses once per level, so a leaf contributes its bare text, and brackets appear only
    // around items that have children; a root "My Wallet" with children Home(alarm) and work gives
    // "My Wallet(Home(alarm), work)".
    QStringList children;
    for (int child = 0; child < item->childCount(); ++child) {
        children << Outline(item->child(child));
    }
    return children.isEmpty() ? item->text(0)
                              : item->text(0) + "(" + children.join(QStringLiteral(", ")) + ")";
}

// Each test gets a fresh fixture, so announced and commands start empty and hold only what that
// test's tree emitted.
class CustomTreeCtrlTest : public testing::Test
{
protected:
    // Loaded once for the whole suite; several tests expect non-null icons on root, category and
    // card rows.
    static void SetUpTestSuite() { icontest::LoadIconLibrary(); }

    // The lambdas capture this, so a tree must not outlive the fixture; each test owns its tree
    // through the returned unique_ptr, which is destroyed before the fixture.
    std::unique_ptr<CCustomTreeCtrl> MakeTree()
    {
        auto tree = std::make_unique<CCustomTreeCtrl>();
        // A fixed size with the widget shown gives rows real geometry, so that visualItemRect and
        // the viewport points the menu tests send are meaningful.
        tree->resize(240, 320);
        tree->show();
        // Menu commands are recorded in the order they fire; the right-click test compares the
        // whole sequence at its end.
        QObject::connect(tree.get(), &CCustomTreeCtrl::commandTriggered,
                         [this](int command) { commands.push_back(command); });
        QObject::connect(tree.get(), &CCustomTreeCtrl::openSelectedRequested,
                         [this] { announced << QStringLiteral("openSelected()"); });
        // Both directions land in one list as distinct strings, so a test can check order as well
        // as shift state.
        QObject::connect(tree.get(), &CCustomTreeCtrl::tabPressed, [this](bool shift) {
            announced << (shift ? QStringLiteral("tab(shift)") : QStringLiteral("tab(no shift)"));
        });
        return tree;
    }

    // FindItem yields nullptr for an id with no row, which the removal test relies on after
    // deleting a category.
    QTreeWidgetItem* Category(const CCustomTreeCtrl& tree, int id)
    {
        return tree.FindItem(CItemData::TypeCategory, id);
    }

    // A mouse event goes to the viewport, where a real click lands, and a keyboard event goes to
    // the tree itself. The global position is mapped from the same viewport point, so both
    // coordinates agree.
    void SendContextMenu(CCustomTreeCtrl& tree, QContextMenuEvent::Reason reason,
                         QPoint viewportPosition = {})
    {
        QContextMenuEvent event(reason, viewportPosition,
                                tree.viewport()->mapToGlobal(viewportPosition));
        QApplication::sendEvent(reason == QContextMenuEvent::Mouse ? tree.viewport() : &tree,
                                &event);
    }

    // What the tree announced, in order.
    QStringList announced;
    // Most tests fill this wallet before Reload. Tests that construct their own ItemViewTestWallet
    // inside the test instead see the tree show that local wallet, as the damaged-wallet test's
    // single child shows.
    ItemViewTestWallet wallet;
    std::vector<int> commands;
};

TEST_F(CustomTreeCtrlTest, AWalletWithoutCategoriesShowsTheBoldRootAlone)
{
    ScopedEdition device(Edition::Device);
    auto tree = MakeTree();
    tree->Reload();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->RootItem();
    EXPECT_EQ(root->text(0), QStringLiteral("My Wallet"));
    EXPECT_TRUE(root->font(0).bold());
    EXPECT_EQ(root->childCount(), 0);
    // The root carries no CItemData, so GetSelectedItemData is null whenever the root is the
    // selection.
    EXPECT_EQ(CCustomTreeCtrl::ItemData(root), nullptr);
    EXPECT_FALSE(root->icon(0).isNull());
    EXPECT_TRUE(root->isSelected());
}

// Runs all four combinations of edition and way of losing the wallet, each with a fresh wallet and
// tree, so one case cannot leak state into the next.
TEST_F(CustomTreeCtrlTest, WithoutAnOpenWalletTheTreeIsEmpty)
{
    // The wallet left installed but closed, or no wallet at all, in both editions.
    for (const Edition edition : {Edition::Device, Edition::Desktop}) {
        for (const bool uninstalled : {false, true}) {
            SCOPED_TRACE(testing::Message() << "device " << (edition == Edition::Device)
                                            << " uninstalled " << uninstalled);
            ScopedEdition shown(edition);
            ItemViewTestWallet closing;
            closing.AddCategory(QStringLiteral("Travel"));
            auto tree = MakeTree();
            tree->Reload();
            ASSERT_EQ(tree->topLevelItemCount(), 1);

            // One branch removes the wallet from its holder entirely; the other keeps it installed
            // but disconnects its layer.
            if (uninstalled) {
                closing.services.Holder().Install(nullptr);
            } else {
                closing.Layer().Disconnect();
            }
            // The first Reload showed the root; this second one must clear even the root, not
            // merely its children.
            tree->Reload();
            EXPECT_EQ(tree->topLevelItemCount(), 0);
            EXPECT_EQ(tree->RootItem(), nullptr);
            EXPECT_EQ(tree->GetSelectedItemData(), nullptr);
        }
    }
}

TEST_F(CustomTreeCtrlTest, AWalletDamagedMeanwhileShowsItsRootAloneAndSaysSoOnce)
{
    for (const Edition edition : {Edition::Device, Edition::Desktop}) {
        SCOPED_TRACE(testing::Message() << "device " << (edition == Edition::Device));
        ScopedEdition shown(edition);
        ItemViewTestWallet damaged;
        damaged.AddCard(QStringLiteral("Hotel"), damaged.AddCategory(QStringLiteral("Travel")));
        auto tree = MakeTree();
        tree->Reload();
        ASSERT_EQ(tree->RootItem()->childCount(), 1);

        // The file is damaged only after the first Reload succeeded, so the damage shows up on the
        // next load.
        MakeCardCategoryIndexStale(damaged.Path());
        platform::ScriptedUiPrompts prompts;
        // The scripted prompts stay installed only for this loop iteration; each edition records
        // its own prompts.
        const platform::ScopedService<platform::UiPrompts> installed(prompts);
        // The queued answer lets the single expected message return Ok instead of waiting.
        prompts.answerMessage(platform::PromptAnswer::Ok);
        tree->Reload();
        ASSERT_NE(tree->RootItem(), nullptr);
        EXPECT_EQ(tree->RootItem()->childCount(), 0);
        // Exactly one record: the damage is reported once, and the tree still shows the root with
        // no children.
        ASSERT_EQ(prompts.records().size(), 1u);
        EXPECT_EQ(prompts.records()[0].text, LoadResString(kWalletDamagedText));
    }
}

// Categories and cards are mixed and sorted case-insensitively under each parent: under Home the
// card "alarm" precedes the category "bank", which precedes "Zoo", and top-level "Home" precedes
// "work".
TEST_F(CustomTreeCtrlTest, DeviceShowsCategoriesBoldWithTheirCardsInTextOrder)
{
    ScopedEdition device(Edition::Device);
    const int work = wallet.AddCategory(QStringLiteral("work"));
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    const int zoo = wallet.AddCategory(QStringLiteral("Zoo"), home);
    wallet.AddCategory(QStringLiteral("bank"), home);
    wallet.AddCard(QStringLiteral("Tickets"), zoo);
    // The third argument marks the card as a favourite, which its item data must report.
    const int favourite = wallet.AddCard(QStringLiteral("alarm"), home, true);
    wallet.AddCard(QStringLiteral("Desk"), work);
    auto tree = MakeTree();

    tree->Reload();

    EXPECT_EQ(Outline(tree->RootItem()),
              QStringLiteral("My Wallet(Home(alarm, bank, Zoo(Tickets)), work(Desk))"));
    EXPECT_TRUE(Category(*tree, home)->font(0).bold());
    EXPECT_TRUE(Category(*tree, zoo)->font(0).bold());
    const CItemData* card =
        CCustomTreeCtrl::ItemData(tree->FindItem(CItemData::TypeCard, favourite));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->IsFavorite());
    EXPECT_TRUE(tree->RootItem()->isExpanded());
    EXPECT_TRUE(tree->RootItem()->isSelected());
    // After Reload the root is expanded and selected, so no item data is selected.
    EXPECT_EQ(tree->GetSelectedItemData(), nullptr);
}

TEST_F(CustomTreeCtrlTest, CategoriesCutOffFromTheRootStandUnderItWithAllBelowThem)
{
    // A category whose parent is gone, two whose parents run in a circle, one that is its
    // own parent: each stands under the root with its cards and sub-categories, once.
    const int travel = wallet.AddCategory(QStringLiteral("Travel"));
    wallet.AddCard(QStringLiteral("Hotel"), travel);
    const int orphan = wallet.AddCategory(QStringLiteral("Orphan"), 4711);
    wallet.AddCard(QStringLiteral("Lost"), orphan);
    wallet.AddCategory(QStringLiteral("Child"), orphan);
    const int first = wallet.AddCategory(QStringLiteral("First"));
    const int second = wallet.AddCategory(QStringLiteral("Second"), first);
    wallet.AddCard(QStringLiteral("Key"), first);
    wallet.AddCard(QStringLiteral("Lock"), second);
    const int below = wallet.AddCategory(QStringLiteral("Below"), second);
    wallet.AddCard(QStringLiteral("Deep"), below);
    const int self = wallet.AddCategory(QStringLiteral("Self"));
    wallet.AddCard(QStringLiteral("Mirror"), self);
    // First now points to Second while Second points to First, so neither can reach the root
    // through its parents.
    wallet.ExecuteSql(
        QStringLiteral("UPDATE Category SET Cat_Id = %1 WHERE id = %2").arg(second).arg(first));
    // Self becomes its own parent, a cycle of length one.
    wallet.ExecuteSql(QStringLiteral("UPDATE Category SET Cat_Id = %1 WHERE id = %1").arg(self));
    struct EditionCase
    {
        Edition edition;
        QString outline;
    };
    // Desktop shows only categories, so cards vanish from its outline. Both editions place each
    // cut-off category at the top level exactly once, with its subtree intact, sorted alongside
    // Travel.
    const EditionCase cases[] = {
        {Edition::Desktop, QStringLiteral("First(Second(Below)), Orphan(Child), Self, Travel")},
        {Edition::Device, QStringLiteral("First(Key, Second(Below(Deep), Lock)), "
                                         "Orphan(Child, Lost), Self(Mirror), Travel(Hotel)")},
    };
    for (const EditionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "device " << (c.edition == Edition::Device));
        ScopedEdition shown(c.edition);
        auto tree = MakeTree();
        tree->Reload();
        QStringList underRoot;
        // The root's own text is left out, so only the top-level entries and their subtrees are
        // compared.
        for (int child = 0; child < tree->RootItem()->childCount(); ++child) {
            underRoot << Outline(tree->RootItem()->child(child));
        }
        EXPECT_EQ(underRoot.join(QStringLiteral(", ")), c.outline);
        // A cut-off category's parent, as cut and paste take it, is the root.
        tree->setCurrentItem(Category(*tree, orphan));
        // Orphan's stored parent is an id with no category, yet it is reported as 0, the root,
        // because that is where it stands in the tree.
        EXPECT_EQ(tree->GetSelectedParentId(), 0);
        tree->setCurrentItem(Category(*tree, second));
        // Second still hangs under First in the tree, so its reported parent is First.
        EXPECT_EQ(tree->GetSelectedParentId(), first);
    }
}

TEST_F(CustomTreeCtrlTest, DeviceSortsCardsByNameIgnoringCaseFirstThenByCase)
{
    ScopedEdition device(Edition::Device);
    const int category = wallet.AddCategory(QStringLiteral("All"));
    // Signs between the capital and the small letters, letters beyond ASCII and names equal
    // but for their case.
    const QStringList names = {
        QStringLiteral("_note"),      QStringLiteral("[box]"),      QStringLiteral("Zed"),
        QStringLiteral("apple"),      QStringLiteral("\u00c9mile"), QStringLiteral("\u00e9mile"),
        QStringLiteral("z\u00e8bre"), QStringLiteral("ab"),         QStringLiteral("AB"),
        QStringLiteral("Ab"),         QStringLiteral("~tilde"),     QStringLiteral("\u03a9mega"),
        QStringLiteral("\u03c9mega"), QStringLiteral("10 items"),   QStringLiteral("@home"),
    };
    for (const QString& name : names) {
        wallet.AddCard(name, category);
    }
    QStringList expected = names;
    // Mirrors the expected order: compare ignoring case first, and break ties with the plain
    // QString comparison of UTF-16 code units. For "ab", "AB" and "Ab", which tie ignoring case,
    // capitals have lower code units, so the result is AB, Ab, ab.
    std::sort(expected.begin(), expected.end(), [](const QString& left, const QString& right) {
        const int ignoringCase = QString::compare(left, right, Qt::CaseInsensitive);
        return ignoringCase != 0 ? ignoringCase < 0 : left < right;
    });
    auto tree = MakeTree();

    tree->Reload();

    // All of the cards sit under one category, so this category's children give the complete shown
    // order.
    const QTreeWidgetItem* all = Category(*tree, category);
    ASSERT_NE(all, nullptr);
    QStringList shown;
    for (int child = 0; child < all->childCount(); ++child) {
        shown << all->child(child)->text(0);
    }
    EXPECT_EQ(shown, expected);
}

TEST_F(CustomTreeCtrlTest, DesktopShowsCategoriesOnly)
{
    ScopedEdition desktop(Edition::Desktop);
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    wallet.AddCategory(QStringLiteral("Bank"), home);
    const int card = wallet.AddCard(QStringLiteral("Checking"), home);
    auto tree = MakeTree();

    tree->Reload();

    ASSERT_EQ(tree->RootItem()->childCount(), 1);
    EXPECT_EQ(Outline(tree->RootItem()->child(0)), QStringLiteral("Home(Bank)"));
    // Desktop categories are not bold, unlike on Device.
    EXPECT_FALSE(Category(*tree, home)->font(0).bold());
    CCard loaded;
    loaded.SetId(card);
    // Load reports how many records it filled; exactly one is required before the card is offered
    // to the tree.
    ASSERT_EQ(wallet.Layer().Load(&loaded, 1), 1);
    // Desktop refuses a card row, yet removing or pasting a card still reports success even though
    // no card row exists.
    EXPECT_FALSE(tree->AddCardItem(loaded));
    EXPECT_TRUE(tree->RemoveItem(CItemData::TypeCard, card));
    EXPECT_TRUE(tree->PasteItem(CItemData::TypeCard, card, home));
}

TEST_F(CustomTreeCtrlTest, ItemsAddedOneByOneAreSortedSelectedRefreshedAndRemoved)
{
    ScopedEdition device(Edition::Device);
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    wallet.AddCard(QStringLiteral("Bravo"), home);
    auto tree = MakeTree();
    tree->Reload();

    CCategory bank;
    bank.SetId(wallet.AddCategory(QStringLiteral("alpha"), home));
    bank.SetName(u"alpha");
    bank.SetCategoryId(home);
    // The new category is sorted among existing children: "alpha" goes before "Bravo" because case
    // is ignored. Adding the same id a second time is refused.
    EXPECT_TRUE(tree->AddCategoryItem(bank));
    EXPECT_FALSE(tree->AddCategoryItem(bank));
    EXPECT_EQ(Outline(tree->RootItem()), QStringLiteral("My Wallet(Home(alpha, Bravo))"));
    // Adding an item also selects it, so the selection's parent is Home.
    EXPECT_TRUE(tree->IsCategorySelected());
    EXPECT_EQ(tree->GetSelectedParentId(), home);

    CCard card;
    card.SetId(wallet.AddCard(QStringLiteral("Charlie"), home));
    card.SetName(u"Charlie");
    card.SetCategoryId(home);
    EXPECT_TRUE(tree->AddCardItem(card));
    EXPECT_TRUE(tree->IsCardSelected());
    card.SetName(u"Aardvark");
    // Updating a name re-sorts the row, so "Charlie" renamed to "Aardvark" moves to the front of
    // Home.
    EXPECT_TRUE(tree->UpdateCardItem(card));
    EXPECT_EQ(Outline(tree->RootItem()), QStringLiteral("My Wallet(Home(Aardvark, alpha, Bravo))"));

    // Removing a category takes its whole subtree with it. A second removal finds nothing and
    // fails, and the root cannot be found as category 0.
    EXPECT_TRUE(tree->RemoveItem(CItemData::TypeCategory, home));
    EXPECT_EQ(Outline(tree->RootItem()), QStringLiteral("My Wallet"));
    EXPECT_FALSE(tree->RemoveItem(CItemData::TypeCategory, home));
    EXPECT_EQ(tree->FindItem(CItemData::TypeCategory, 0), nullptr);

    CCard homeless;
    homeless.SetId(99);
    homeless.SetCategoryId(4711);
    // A card whose category has no row in the tree is refused.
    EXPECT_FALSE(tree->AddCardItem(homeless));
}

TEST_F(CustomTreeCtrlTest, ARenamedItemAnnouncesItsChangeAndShowsItsNewName)
{
    ScopedEdition device(Edition::Device);
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    CCard card;
    card.SetId(wallet.AddCard(QStringLiteral("Bravo"), home));
    card.SetCategoryId(home);
    auto tree = MakeTree();
    tree->Reload();
    QTreeWidgetItem* item = tree->FindItem(CItemData::TypeCard, static_cast<int>(card.GetId()));
    ASSERT_NE(item, nullptr);
    const QModelIndex index = tree->indexFromItem(item);
    EXPECT_EQ(index.data(Qt::DisplayRole).toString(), QStringLiteral("Bravo"));
    EXPECT_EQ(index.data(Qt::EditRole).toString(), QStringLiteral("Bravo"));
    // The rows announced with a change of their text, and of their icon.
    QList<QModelIndex> renamedRows;
    QList<QModelIndex> newIconRows;
    // A dataChanged with an empty role list means every role changed, so it counts as both a text
    // change and an icon change.
    QObject::connect(tree->model(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& topLeft, const QModelIndex&, const QList<int>& roles) {
                         if (roles.isEmpty() || roles.contains(Qt::DisplayRole)) {
                             renamedRows << topLeft;
                         }
                         if (roles.isEmpty() || roles.contains(Qt::DecorationRole)) {
                             newIconRows << topLeft;
                         }
                     });
    // Icons are compared by cache key, because a changed icon gets a different key.
    const qint64 oldIcon = item->icon(0).cacheKey();

    card.SetName(u"Delta");
    // A different icon id, so the update must also replace the row's icon.
    card.SetIconId(150);
    ASSERT_TRUE(tree->UpdateCardItem(card));

    const QModelIndex renamed = tree->indexFromItem(item);
    EXPECT_TRUE(renamedRows.contains(renamed)) << "the view redraws the row";
    EXPECT_TRUE(newIconRows.contains(renamed));
    EXPECT_EQ(renamed.data(Qt::DisplayRole).toString(), QStringLiteral("Delta"));
    EXPECT_EQ(item->text(0), QStringLiteral("Delta"));
    EXPECT_FALSE(item->icon(0).isNull());
    EXPECT_NE(item->icon(0).cacheKey(), oldIcon);
    EXPECT_EQ(qvariant_cast<QIcon>(renamed.data(Qt::DecorationRole)).cacheKey(),
              item->icon(0).cacheKey());

    renamedRows.clear();
    // Setting the text it already has must emit no dataChanged at all.
    item->setText(0, QStringLiteral("Delta"));
    EXPECT_TRUE(renamedRows.isEmpty()) << "an unchanged name is no change";
}

TEST_F(CustomTreeCtrlTest, MovingACategoryIntoItsOwnSubtreeIsRefused)
{
    ScopedEdition device(Edition::Device);
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    const int bank = wallet.AddCategory(QStringLiteral("Bank"), home);
    const int savings = wallet.AddCategory(QStringLiteral("Savings"), bank);
    const int work = wallet.AddCategory(QStringLiteral("Work"));
    auto tree = MakeTree();
    tree->Reload();
    const QString before = Outline(tree->RootItem());

    // Home cannot move under its own descendant Savings, and the result is nullptr.
    EXPECT_EQ(tree->MoveItem(Category(*tree, home), Category(*tree, savings)), nullptr);
    // Moving onto itself, or onto the parent it already has, returns the item unchanged without a
    // move. A null parent returns nullptr, and none of these cases alters the outline.
    EXPECT_EQ(tree->MoveItem(Category(*tree, bank), Category(*tree, bank)), Category(*tree, bank));
    EXPECT_EQ(tree->MoveItem(Category(*tree, bank), Category(*tree, home)), Category(*tree, bank));
    EXPECT_EQ(tree->MoveItem(Category(*tree, bank), nullptr), nullptr);
    EXPECT_EQ(Outline(tree->RootItem()), before);

    // Expanded on purpose, to show that the move leaves Bank collapsed.
    Category(*tree, bank)->setExpanded(true);
    // The last argument is the insertion position among Work's children. The returned pointer is
    // the same item, still carrying its subtree.
    QTreeWidgetItem* moved = tree->MoveItem(Category(*tree, bank), Category(*tree, work), 0);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved, Category(*tree, bank));
    EXPECT_EQ(Outline(tree->RootItem()), QStringLiteral("My Wallet(Home, Work(Bank(Savings)))"));
    EXPECT_FALSE(moved->isExpanded());
    EXPECT_EQ(CCustomTreeCtrl::ItemData(moved->child(0))->GetId(), savings);
}

TEST_F(CustomTreeCtrlTest, APastedCategoryStandsLastUnderItsNewParentWithItsSubtree)
{
    ScopedEdition device(Edition::Device);
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    const int bank = wallet.AddCategory(QStringLiteral("Aardvark bank"), home);
    wallet.AddCategory(QStringLiteral("Savings"), bank);
    wallet.AddCard(QStringLiteral("Account"), bank);
    const int work = wallet.AddCategory(QStringLiteral("Work"));
    wallet.AddCategory(QStringLiteral("Projects"), work);
    auto tree = MakeTree();
    tree->Reload();
    tree->setCurrentItem(Category(*tree, bank));
    // Cutting records Bank's parent Home as the source category, so the clipboard knows where the
    // item came from.
    ASSERT_TRUE(tree->CutSelected());
    EXPECT_EQ(wallet.clipboard.GetSourceCategoryId(), home);
    tree->setCurrentItem(Category(*tree, work));
    ASSERT_TRUE(wallet.clipboard.CanPaste(wallet.Layer(), work, tree->GetSelectedType()));

    // The clipboard writes the move into the wallet; PasteItem then only brings the tree in line
    // with it.
    ASSERT_TRUE(wallet.clipboard.Paste(wallet.Layer(), work));
    EXPECT_TRUE(tree->PasteItem(CItemData::TypeCategory, bank, work));

    EXPECT_EQ(wallet.ParentOf(bank), work);
    // A pasted item is appended, not sorted: "Aardvark bank" comes after "Projects" even though it
    // would sort first. Its cards and sub-categories come with it.
    EXPECT_EQ(Outline(tree->RootItem()),
              QStringLiteral("My Wallet(Home, Work(Projects, Aardvark bank(Account, Savings)))"));
    EXPECT_TRUE(Category(*tree, work)->isExpanded());
    EXPECT_EQ(tree->GetSelectedId(), bank);

    // Back to the top level.
    EXPECT_TRUE(tree->PasteItem(CItemData::TypeCategory, bank, 0));
    EXPECT_EQ(tree->RootItem()->child(2), Category(*tree, bank));
    EXPECT_FALSE(tree->PasteItem(CItemData::TypeCategory, bank, 4711));
}

TEST_F(CustomTreeCtrlTest, ACardHeldFromElsewhereIsPastedIntoTheSelectedCardsCategory)
{
    ScopedEdition device(Edition::Device);
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    const int work = wallet.AddCategory(QStringLiteral("Work"));
    const int moving = wallet.AddCard(QStringLiteral("Moving"), home);
    const int staying = wallet.AddCard(QStringLiteral("Staying"), work);
    auto tree = MakeTree();
    tree->Reload();
    tree->setCurrentItem(tree->FindItem(CItemData::TypeCard, moving));
    ASSERT_TRUE(tree->CutSelected());
    tree->setCurrentItem(tree->FindItem(CItemData::TypeCard, staying));

    QMenu menu;
    tree->UpdateContextMenu(menu);
    const QList<QAction*> actions = menu.actions();
    // Finds the paste entry by the command id stored in its action data.
    const auto paste = std::find_if(actions.begin(), actions.end(), [](const QAction* action) {
        return action->data().toInt() == ItemCommands().paste;
    });
    ASSERT_NE(paste, actions.end());
    EXPECT_TRUE((*paste)->isEnabled());

    // With a card selected, the paste target is the card's category, here Work, and not the card
    // itself.
    const int target = TreePasteTarget(tree->GetSelectedType(), tree->GetSelectedId(),
                                       tree->GetSelectedParentId());
    EXPECT_EQ(target, work);
    ASSERT_TRUE(wallet.clipboard.Paste(wallet.Layer(), target));
    EXPECT_TRUE(tree->PasteItem(CItemData::TypeCard, moving, target));
    EXPECT_EQ(wallet.CategoryOf(moving), work);
    // Moving is appended after Staying even though it sorts earlier by name, and it becomes the
    // selection.
    EXPECT_EQ(Outline(tree->RootItem()), QStringLiteral("My Wallet(Home, Work(Staying, Moving))"));
    EXPECT_EQ(tree->GetSelectedId(), moving);
}

TEST_F(CustomTreeCtrlTest, DeletingASubtreeRemovesEveryCategoryAndCardInItAndNothingElse)
{
    ScopedEdition device(Edition::Device);
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    const int bank = wallet.AddCategory(QStringLiteral("Bank"), home);
    const int savings = wallet.AddCategory(QStringLiteral("Savings"), bank);
    const int work = wallet.AddCategory(QStringLiteral("Work"));
    const int homeCard = wallet.AddCard(QStringLiteral("Alarm"), home);
    const int deepCard = wallet.AddCard(QStringLiteral("Deposit"), savings);
    const int workCard = wallet.AddCard(QStringLiteral("Desk"), work);
    auto tree = MakeTree();
    tree->Reload();

    // One call deletes the category together with every category and card beneath it.
    EXPECT_TRUE(tree->DeleteFromWallet(Category(*tree, home)));

    for (const int gone : {home, bank, savings}) {
        EXPECT_FALSE(wallet.HasCategory(gone)) << gone;
    }
    EXPECT_FALSE(wallet.HasCard(homeCard));
    EXPECT_FALSE(wallet.HasCard(deepCard));
    EXPECT_TRUE(wallet.HasCategory(work));
    EXPECT_TRUE(wallet.HasCard(workCard));
    // Card data rows must go too, not just the card records.
    EXPECT_EQ(wallet.Rows("CardData"), 0);
    EXPECT_EQ(Outline(tree->RootItem()), QStringLiteral("My Wallet(Work(Desk))"));
}

TEST_F(CustomTreeCtrlTest, DeletingACardItemNeverDeletesOtherCards)
{
    ScopedEdition device(Edition::Device);
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    const int first = wallet.AddCard(QStringLiteral("First"), home);
    const int second = wallet.AddCard(QStringLiteral("Second"), home);
    auto tree = MakeTree();
    tree->Reload();

    EXPECT_TRUE(tree->DeleteFromWallet(tree->FindItem(CItemData::TypeCard, first)));
    EXPECT_FALSE(wallet.HasCard(first));
    EXPECT_TRUE(wallet.HasCard(second));

    // An item whose record lost its identifier deletes nothing: id 0 would mean every card.
    QTreeWidgetItem* item = tree->FindItem(CItemData::TypeCard, second);
    // The item data is changed in place, so the row still exists but its record now has id 0.
    CCustomTreeCtrl::ItemData(item)->SetId(0);
    // The call still reports success, yet the wallet keeps the card and its category.
    EXPECT_TRUE(tree->DeleteFromWallet(item));
    EXPECT_TRUE(wallet.HasCard(second));
    EXPECT_TRUE(wallet.HasCategory(home));
}

TEST_F(CustomTreeCtrlTest, AFailedDeleteChangesNothingReportsAndReloads)
{
    ScopedEdition device(Edition::Device);
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    const int bank = wallet.AddCategory(QStringLiteral("Bank"), home);
    const int savings = wallet.AddCategory(QStringLiteral("Savings"), bank);
    const int card = wallet.AddCard(QStringLiteral("Deposit"), savings);
    auto tree = MakeTree();
    tree->Reload();
    // The top of the subtree goes last, after its descendants were deleted.
    wallet.ExecuteSql(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON Category WHEN "
                                     "old.id = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                          .arg(home));
    // Meanwhile a category arrived that the tree has not shown yet.
    wallet.AddCategory(QStringLiteral("Arrived"), home);
    platform::ScriptedUiPrompts prompts;
    const platform::ScopedService<platform::UiPrompts> installedPrompts(prompts);
    prompts.answerMessage(platform::PromptAnswer::Ok);

    // DeleteFromWallet fails because of the refused category. Everything in the subtree remains,
    // one warning is shown, and the reloaded tree now includes "Arrived", which it had not shown
    // before.
    EXPECT_FALSE(tree->DeleteFromWallet(Category(*tree, home)));

    for (const int kept : {home, bank, savings}) {
        EXPECT_TRUE(wallet.HasCategory(kept)) << kept;
    }
    EXPECT_TRUE(wallet.HasCard(card));
    ASSERT_EQ(prompts.records().size(), 1u);
    EXPECT_EQ(prompts.records()[0].icon, platform::PromptIcon::Warning);
    // The expected text is loaded by edition and resource id rather than written out.
    EXPECT_EQ(prompts.records()[0].text, LoadResString(Edition::Device, 900));
    EXPECT_EQ(Outline(tree->RootItem()),
              QStringLiteral("My Wallet(Home(Arrived, Bank(Savings(Deposit))))"));
}

TEST_F(CustomTreeCtrlTest, CutAndCopyTakeTheParentCategoryAsSource)
{
    ScopedEdition device(Edition::Device);
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    const int card = wallet.AddCard(QStringLiteral("Alarm"), home);
    auto tree = MakeTree();
    tree->Reload();

    // With nothing selected, cut fails and the clipboard stays empty.
    EXPECT_FALSE(tree->CutSelected());
    EXPECT_EQ(wallet.clipboard.GetMode(), CItemClipboard::ModeEmpty);

    tree->setCurrentItem(Category(*tree, home));
    // A category can be cut but not copied. Because Home is top-level, its source category is 0.
    EXPECT_FALSE(tree->CopySelected());
    EXPECT_EQ(tree->GetSelectedParentId(), 0);
    EXPECT_TRUE(tree->CutSelected());
    EXPECT_EQ(wallet.clipboard.GetSourceCategoryId(), 0);

    tree->setCurrentItem(tree->FindItem(CItemData::TypeCard, card));
    // Copying a card records the card, its category as the source, and copy mode.
    EXPECT_TRUE(tree->CopySelected());
    EXPECT_EQ(wallet.clipboard.GetItem().GetId(), card);
    EXPECT_EQ(wallet.clipboard.GetSourceCategoryId(), home);
    EXPECT_EQ(wallet.clipboard.GetMode(), CItemClipboard::ModeCopy);
}

TEST_F(CustomTreeCtrlTest, DeviceEnterOpensOnlyCards)
{
    ScopedEdition device(Edition::Device);
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    const int card = wallet.AddCard(QStringLiteral("Alarm"), home);
    auto tree = MakeTree();
    tree->Reload();

    tree->setCurrentItem(Category(*tree, home));
    // Return on a category announces nothing. On a card, Return and Enter each announce one open.
    QTest::keyClick(tree.get(), Qt::Key_Return);
    EXPECT_TRUE(announced.isEmpty());

    tree->setCurrentItem(tree->FindItem(CItemData::TypeCard, card));
    QTest::keyClick(tree.get(), Qt::Key_Return);
    QTest::keyClick(tree.get(), Qt::Key_Enter);
    EXPECT_EQ(announced, (QStringList{"openSelected()", "openSelected()"}));
}

TEST_F(CustomTreeCtrlTest, DesktopTabAnnouncesThatTheFocusMovesOn)
{
    ScopedEdition desktop(Edition::Desktop);
    auto tree = MakeTree();
    tree->Reload();
    // Tab and shift-Backtab are each announced with their shift state. Return, with only the root
    // selected on Desktop, adds nothing.
    QTest::keyClick(tree.get(), Qt::Key_Tab);
    QTest::keyClick(tree.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(tree.get(), Qt::Key_Return);
    EXPECT_EQ(announced, (QStringList{"tab(no shift)", "tab(shift)"}));
}

TEST_F(CustomTreeCtrlTest, DesktopRightClickSelectsTheItemUnderTheMouse)
{
    ScopedEdition desktop(Edition::Desktop);
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    auto tree = MakeTree();
    tree->Reload();
    const ItemCommandIds ids = ItemCommands();

    {
        // The script picks cut from the menu. The right-click selects Home first, and the menu
        // offers the category entries.
        ContextMenuScript script(ids.cut);
        SendContextMenu(*tree, QContextMenuEvent::Mouse,
                        tree->visualItemRect(Category(*tree, home)).center());
        ASSERT_TRUE(script.Shown());
        EXPECT_EQ(tree->GetSelectedId(), home);
        EXPECT_EQ(script.Items(), TreeContextMenu({CItemData::TypeCategory, false}));
    }
    {
        // A script with no command chooses nothing, so this block adds nothing to commands.
        ContextMenuScript script;
        // A point below the only rows: the selection is cleared, and the menu lists new category
        // and paste.
        SendContextMenu(*tree, QContextMenuEvent::Mouse, QPoint(200, 300));
        ASSERT_TRUE(script.Shown());
        EXPECT_EQ(tree->GetSelectedItemData(), nullptr);
        EXPECT_EQ(script.Commands(), (std::vector<int>{ids.newCategory, 0, ids.paste}));
    }
    {
        // The keyboard menu opens for the current item, here the root, and new category is picked.
        tree->setCurrentItem(tree->RootItem());
        ContextMenuScript script(ids.newCategory);
        SendContextMenu(*tree, QContextMenuEvent::Keyboard);
        ASSERT_TRUE(script.Shown());
    }
    // Only the two commands actually chosen were emitted, in order.
    EXPECT_EQ(commands, (std::vector<int>{ids.cut, ids.newCategory}));
}

TEST_F(CustomTreeCtrlTest, DeviceHoldOnEmptySpaceShowsNoMenu)
{
    ScopedEdition device(Edition::Device);
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    auto tree = MakeTree();
    tree->Reload();
    tree->setCurrentItem(Category(*tree, home));

    // The same script watches both events, so whether it was shown tells each case apart.
    ContextMenuScript script;
    SendContextMenu(*tree, QContextMenuEvent::Mouse, QPoint(200, 300));
    // Pending events are processed so that a deferred menu would already be visible before the
    // check.
    QApplication::processEvents();
    EXPECT_FALSE(script.Shown());
    // A hold on empty space keeps the previous selection. A hold on the root shows the menu and
    // selects the root, which has no item data.
    EXPECT_EQ(tree->GetSelectedId(), home);

    SendContextMenu(*tree, QContextMenuEvent::Mouse,
                    tree->visualItemRect(tree->RootItem()).center());
    ASSERT_TRUE(script.Shown());
    EXPECT_EQ(tree->GetSelectedItemData(), nullptr);
}

TEST_F(CustomTreeCtrlTest, IconsAreSmallEvenOnTheLargeIconSetting)
{
    // Applies the Device edition with its icon setting for the length of the test.
    icontest::IconSettings settings(Edition::Device);
    wallet.AddCard(QStringLiteral("Alarm"), wallet.AddCategory(QStringLiteral("Home")));
    auto tree = MakeTree();
    tree->Reload();
    // The view stays at 16 by 16, while category and card rows still carry icons.
    EXPECT_EQ(tree->iconSize(), QSize(16, 16));
    EXPECT_FALSE(tree->RootItem()->child(0)->icon(0).isNull());
    EXPECT_FALSE(tree->RootItem()->child(0)->child(0)->icon(0).isNull());
}

} // namespace
