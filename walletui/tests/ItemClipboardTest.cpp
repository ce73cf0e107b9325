/*
 * Tests for CItemClipboard, which holds one card or category together with its source category and
 * a cut or copy mode. SetItem refuses anything that cannot be pasted and then keeps what it held
 * before. CanPaste asks about the wallet either through a PasteWalletFacts object or a CDataLayer.
 * Paste moves a cut item to the target category, or stores a duplicate of a copied card and then
 * holds the duplicate's id. The file also covers IsAncestorCategory over stored parents,
 * DuplicateCard, and emptying the clipboard when WalletHolder installs another wallet. The wallet
 * tests run once for each edition.
 */
#include "walletui/ItemClipboard.h"

#include "walletui/Edition.h"
#include "walletui/WalletHolder.h"
#include "walletui/WalletText.h"
#include "walletui/testing/TestWalletFile.h"

#include <QSet>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

constexpr CItemData::Type kNone = CItemData::TypeNone;
constexpr CItemData::Type kCategory = CItemData::TypeCategory;
constexpr CItemData::Type kCard = CItemData::TypeCard;
constexpr CItemClipboard::Mode kCut = CItemClipboard::ModeCut;
constexpr CItemClipboard::Mode kCopy = CItemClipboard::ModeCopy;

// What a clipboard is expected to hold; source is the category the item came from, with 0 meaning
// the top level.
struct Held
{
    CItemData::Type type;
    int id;
    int source;
    CItemClipboard::Mode mode;
};

// Checks all four getters, so a refused SetItem can be seen to leave every part unchanged.
void ExpectHolds(const CItemClipboard& clipboard, const Held& held)
{
    EXPECT_EQ(clipboard.GetItem().GetType(), held.type);
    EXPECT_EQ(clipboard.GetItem().GetId(), held.id);
    EXPECT_EQ(clipboard.GetSourceCategoryId(), held.source);
    EXPECT_EQ(clipboard.GetMode(), held.mode);
}

TEST(ItemData, StartsEmptyAndKeepsWhatItIsGiven)
{
    CItemData item;
    EXPECT_EQ(item.GetType(), CItemData::TypeNone);
    EXPECT_EQ(item.GetId(), 0);
    EXPECT_FALSE(item.IsFavorite());
    item.SetType(kCard);
    item.SetId(42);
    item.SetFavorite(true);
    EXPECT_EQ(item.GetType(), kCard);
    EXPECT_EQ(item.GetId(), 42);
    EXPECT_TRUE(item.IsFavorite());
}

TEST(ItemClipboard, HoldsOnlyWhatCanBePasted)
{
    struct Case
    {
        Held item;
        bool accepted;
    };
    // Accepted items need a positive id, a card or category type and a cut or copy mode. The
    // values 3 and 5 are enum values outside the named ones.
    const Case cases[] = {
        {{kCard, 7, 3, kCut}, true},
        {{kCard, 7, 3, kCopy}, true},
        {{kCategory, 5, 0, kCut}, true},
        {{kCategory, 5, 0, kCopy}, false}, // categories are only ever moved
        {{kCard, 0, 3, kCut}, false},
        {{kCard, -4, 3, kCut}, false},
        {{CItemData::TypeNone, 7, 3, kCut}, false},
        {{static_cast<CItemData::Type>(3), 7, 3, kCut}, false},
        {{kCard, 7, 3, CItemClipboard::ModeEmpty}, false},
        {{kCard, 7, 3, static_cast<CItemClipboard::Mode>(5)}, false},
    };
    // Loaded first, so a refusal must show these contents and not an emptied clipboard.
    const Held before{kCard, 99, 11, kCopy};
    for (const Case& c : cases) {
        CItemClipboard clipboard;
        // The empty state after construction and after Clear: TypeNone, id 0, source 0, ModeEmpty.
        ExpectHolds(clipboard, {CItemData::TypeNone, 0, 0, CItemClipboard::ModeEmpty});
        ASSERT_TRUE(clipboard.SetItem(before.type, before.id, before.source, before.mode));
        EXPECT_EQ(clipboard.SetItem(c.item.type, c.item.id, c.item.source, c.item.mode), c.accepted)
            << c.item.type << " " << c.item.id << " " << c.item.mode;
        ExpectHolds(clipboard, c.accepted ? c.item : before);
        clipboard.Clear();
        ExpectHolds(clipboard, {CItemData::TypeNone, 0, 0, CItemClipboard::ModeEmpty});
    }
}

// A wallet described by its categories' parents; items exist when listed.
class FakeWallet final : public PasteWalletFacts
{
public:
    bool ItemExists(CItemData::Type type, int id) const override
    {
        // Items are keyed by type and id, so a card and a category with the same id stay distinct.
        return items.count({type, id}) != 0;
    }

    bool IsAncestorCategory(int ancestorId, int categoryId) const override
    {
        // Guards against parent links that form a loop: the walk stops at the first category it
        // has already visited.
        QSet<int> seen;
        // Starts at categoryId's own entry and follows parent links until an id is not in the map.
        // The category itself is never compared, only its parents. For ancestor 1 and category 3
        // the walk is 3→2 (no match), then 2→1 (match, true).
        for (auto parent = parents.find(categoryId);
             parent != parents.end() && !seen.contains(parent->first);
             parent = parents.find(parent->second)) {
            seen.insert(parent->first);
            if (parent->second == ancestorId) {
                return true;
            }
        }
        return false;
    }

    // Category 1 holds 2, which holds 3; 4 stands beside 1. Cards 20 and 30 lie in 2 and 3.
    std::map<int, int> parents = {{1, 0}, {2, 1}, {3, 2}, {4, 0}};
    std::set<std::pair<CItemData::Type, int>> items = {
        {kCategory, 1}, {kCategory, 2}, {kCategory, 3}, {kCategory, 4}, {kCard, 20}, {kCard, 30}};
};

TEST(ItemClipboardPasteRule, DecidesWhereTheHeldItemMayGo)
{
    struct Case
    {
        const char* what;
        Held held;
        int target;
        CItemData::Type selectedType;
        bool allowed;
    };
    // A cut category may not go onto itself, into its source, or below itself. For example,
    // holding 1 and targeting 3 walks 3→2→1, so the paste is refused. A copied card may land in
    // its own category, which makes a duplicate. Cards never go to the top level, whatever is
    // selected. Items the wallet no longer lists are refused.
    const Case cases[] = {
        {"a cut category into another category", {kCategory, 2, 1, kCut}, 4, kNone, true},
        {"a cut category into the top level", {kCategory, 2, 1, kCut}, 0, kNone, true},
        {"a cut category onto itself", {kCategory, 2, 1, kCut}, 2, kCategory, false},
        {"a cut category back into its source", {kCategory, 2, 1, kCut}, 1, kNone, false},
        {"a cut category into its child", {kCategory, 1, 0, kCut}, 2, kNone, false},
        {"a cut category into its grandchild", {kCategory, 1, 0, kCut}, 3, kNone, false},
        {"a cut top-level category back to the top", {kCategory, 4, 0, kCut}, 0, kNone, false},
        {"a category the wallet lost", {kCategory, 9, 0, kCut}, 4, kNone, false},
        {"a cut card into another category", {kCard, 20, 2, kCut}, 3, kNone, true},
        {"a cut card back into its source", {kCard, 20, 2, kCut}, 2, kCard, false},
        {"a copied card into its own category", {kCard, 20, 2, kCopy}, 2, kNone, true},
        {"a card into the top level, nothing selected", {kCard, 20, 2, kCopy}, 0, kNone, false},
        {"a card into the top level, a category selected",
         {kCard, 20, 2, kCut},
         0,
         kCategory,
         false},
        {"a card into the top level, a card selected", {kCard, 30, 3, kCopy}, 0, kCard, false},
        {"a card the wallet lost", {kCard, 21, 2, kCopy}, 3, kNone, false},
    };
    const FakeWallet wallet;
    for (const Case& c : cases) {
        CItemClipboard clipboard;
        ASSERT_TRUE(clipboard.SetItem(c.held.type, c.held.id, c.held.source, c.held.mode))
            << c.what;
        EXPECT_EQ(clipboard.CanPaste(c.target, c.selectedType, wallet), c.allowed) << c.what;
    }
    // A default-constructed clipboard holds nothing, so it refuses every target.
    EXPECT_FALSE(CItemClipboard().CanPaste(4, kCard, wallet)) << "nothing held";
}

class ClipboardWallet : public testing::TestWithParam<Edition>
{
protected:
    // Load reports success as 1; the returned id is the category's parent.
    int CategoryParent(int id)
    {
        CCategory category;
        category.SetId(id);
        EXPECT_EQ(wallet.layer.Load(&category), 1);
        return category.GetCategoryId();
    }

    // Gives a stored category another parent, as a damaged wallet may hold it.
    void SetParent(int id, int parentId)
    {
        CCategory category;
        category.SetId(id);
        category.SetCategoryId(parentId);
        ASSERT_EQ(wallet.layer.UpdateCategoryId(&category), 1);
    }

    int CardCount(int categoryId)
    {
        CCardList cards;
        EXPECT_EQ(wallet.layer.Load(&cards, 1, categoryId), 1);
        return cards.GetCount();
    }

    ScopedEdition edition{GetParam()};
    TestWalletFile wallet;
    CItemClipboard clipboard;
};

// The tree is home > bank > savings, with other beside home. The ids 0, -1 and 999 load no
// category, so they give false.
TEST_P(ClipboardWallet, IsAncestorCategoryWalksUpTheParents)
{
    const int home = wallet.AddCategory("Home");
    const int bank = wallet.AddCategory("Bank", home);
    const int savings = wallet.AddCategory("Savings", bank);
    const int other = wallet.AddCategory("Other");
    CDataLayer& layer = wallet.layer;
    EXPECT_TRUE(IsAncestorCategory(layer, home, savings));
    EXPECT_TRUE(IsAncestorCategory(layer, bank, savings));
    EXPECT_FALSE(IsAncestorCategory(layer, savings, savings)) << "strict ancestors only";
    EXPECT_FALSE(IsAncestorCategory(layer, savings, home));
    EXPECT_FALSE(IsAncestorCategory(layer, other, savings));
    EXPECT_FALSE(IsAncestorCategory(layer, home, 0));
    EXPECT_FALSE(IsAncestorCategory(layer, home, -1));
    EXPECT_FALSE(IsAncestorCategory(layer, home, 999)) << "a category that does not load";
}

TEST_P(ClipboardWallet, IsAncestorCategoryEndsOnParentsInACircle)
{
    const int first = wallet.AddCategory("First");
    const int second = wallet.AddCategory("Second", first);
    const int third = wallet.AddCategory("Third", second);
    const int outside = wallet.AddCategory("Outside");
    // Closes the loop first → third → second → first; alone is then made its own parent.
    SetParent(first, third);
    const int alone = wallet.AddCategory("Alone");
    SetParent(alone, alone);
    CDataLayer& layer = wallet.layer;
    EXPECT_FALSE(IsAncestorCategory(layer, outside, third));
    // Walking up from third reaches second and then first, which matches before the loop repeats.
    EXPECT_TRUE(IsAncestorCategory(layer, first, third));
    // The walk ends without a match even though alone's parent link points back to itself.
    EXPECT_FALSE(IsAncestorCategory(layer, outside, alone));
}

TEST_P(ClipboardWallet, APastedCategoryMovesWithItsSubtreeButNeverIntoIt)
{
    const int home = wallet.AddCategory("Home");
    const int bank = wallet.AddCategory("Bank", home);
    const int savings = wallet.AddCategory("Savings", bank);
    const int work = wallet.AddCategory("Work");
    ASSERT_TRUE(clipboard.SetItem(kCategory, bank, home, kCut));

    EXPECT_FALSE(clipboard.CanPaste(wallet.layer, savings, kCategory));
    // Paste makes the same refusal itself, and bank stays under home.
    EXPECT_FALSE(clipboard.Paste(wallet.layer, savings));
    EXPECT_EQ(CategoryParent(bank), home);

    EXPECT_TRUE(clipboard.CanPaste(wallet.layer, work, kCategory));
    EXPECT_TRUE(clipboard.Paste(wallet.layer, work));
    EXPECT_EQ(CategoryParent(bank), work);
    // Only bank's parent link changes, so savings moves with it.
    EXPECT_EQ(CategoryParent(savings), bank);

    // The clipboard is loaded again with bank's new source, work, and the category is then pasted
    // to the top level, 0.
    ASSERT_TRUE(clipboard.SetItem(kCategory, bank, work, kCut));
    EXPECT_TRUE(clipboard.Paste(wallet.layer, 0));
    EXPECT_EQ(CategoryParent(bank), 0);
}

TEST_P(ClipboardWallet, ACutCardMovesToTheTarget)
{
    const int home = wallet.AddCategory("Home");
    const int work = wallet.AddCategory("Work");
    const int card = wallet.AddCard("Visa", home);
    ASSERT_TRUE(clipboard.SetItem(kCard, card, home, kCut));
    EXPECT_FALSE(clipboard.Paste(wallet.layer, home)) << "back where it came from";
    EXPECT_FALSE(clipboard.Paste(wallet.layer, 0)) << "cards live in categories";
    // Both refused pastes leave the card in home.
    EXPECT_EQ(CardCount(home), 1);
    EXPECT_TRUE(clipboard.Paste(wallet.layer, work));
    EXPECT_EQ(CardCount(home), 0);
    EXPECT_EQ(CardCount(work), 1);
    // A cut card is moved, not duplicated, so the clipboard keeps the original id.
    EXPECT_EQ(clipboard.GetItem().GetId(), card);
}

TEST_P(ClipboardWallet, ACopiedCardIsStoredAsADuplicateWhoseIdTheClipboardThenHolds)
{
    const int home = wallet.AddCategory("Home");
    CCard source;
    source.SetName(u"Visa");
    source.SetCategoryId(home);
    source.SetTemplateId(u"{6F1C0D3A-0000-4000-8000-000000000001}");
    source.SetIconId(150);
    source.SetIconPath(u"Gold");
    source.SetTextColor(u"#12AB05");
    source.SetBackColor(u"#FFFFFF");
    source.SetNotes(u"Call the bank first");
    source.SetFavorite(1);
    source.GetFields()->GetFieldById(1, 1)->SetValue(u"4111 1111");
    source.GetFields()->GetFieldById(3, 1)->SetValue(u"12/09");
    ASSERT_EQ(wallet.layer.Save(&source), 1);

    ASSERT_TRUE(clipboard.SetItem(kCard, static_cast<int>(source.GetId()), home, kCopy));
    ASSERT_TRUE(clipboard.CanPaste(wallet.layer, home, kNone));
    ASSERT_TRUE(clipboard.Paste(wallet.layer, home));
    const int copyId = clipboard.GetItem().GetId();
    // The duplicate is stored under a new id, which the clipboard now holds.
    EXPECT_NE(copyId, source.GetId());

    CCard copy;
    copy.SetId(copyId);
    ASSERT_EQ(wallet.layer.Load(&copy, 0), 1);
    EXPECT_EQ(FromText(copy.GetName()), QStringLiteral("Copy of Visa"));
    EXPECT_EQ(copy.GetCategoryId(), home);
    EXPECT_EQ(FromText(copy.GetTemplateId()),
              QStringLiteral("{6F1C0D3A-0000-4000-8000-000000000001}"));
    EXPECT_EQ(copy.GetIconId(), 150);
    EXPECT_EQ(FromText(copy.GetIconPath()), QStringLiteral("Gold"));
    EXPECT_EQ(FromText(copy.GetTextColor()), QStringLiteral("#12AB05"));
    EXPECT_EQ(FromText(copy.GetBackColor()), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(FromText(copy.GetNotes()), QStringLiteral("Call the bank first"));
    // The copy drops the favourite mark and keeps every other setting.
    EXPECT_EQ(copy.IsFavorite(), 0);
    ASSERT_EQ(copy.GetFields()->GetCount(), 2);
    EXPECT_EQ(FromText(copy.GetFields()->GetFieldById(1, 0)->GetValue()),
              QStringLiteral("4111 1111"));
    EXPECT_EQ(FromText(copy.GetFields()->GetFieldById(3, 0)->GetValue()), QStringLiteral("12/09"));
    // The original and its copy now share home.
    EXPECT_EQ(CardCount(home), 2);
}

TEST_P(ClipboardWallet, AHeldItemTheWalletNoLongerHoldsIsNotPasted)
{
    const int home = wallet.AddCategory("Home");
    const int work = wallet.AddCategory("Work");
    const int gone = wallet.AddCategory("Gone");
    const int card = wallet.AddCard("Visa", home);
    for (const CItemClipboard::Mode mode : {kCut, kCopy}) {
        ASSERT_TRUE(clipboard.SetItem(kCard, card, home, mode));
        ASSERT_EQ(wallet.layer.DeleteCard(card), 1);
        EXPECT_FALSE(clipboard.CanPaste(wallet.layer, work, kNone));
        EXPECT_FALSE(clipboard.Paste(wallet.layer, work));
        EXPECT_EQ(CardCount(work), 0);
    }
    // The category is cut from the top level and then deleted from the wallet before the paste.
    ASSERT_TRUE(clipboard.SetItem(kCategory, gone, 0, kCut));
    ASSERT_EQ(wallet.layer.DeleteCategory(gone), 1);
    EXPECT_FALSE(clipboard.CanPaste(wallet.layer, work, kNone));
    EXPECT_FALSE(clipboard.Paste(wallet.layer, work));
    CCategoryList children;
    ASSERT_EQ(wallet.layer.Load(&children, work), 1);
    // No category was moved into work.
    EXPECT_EQ(children.GetCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Editions, ClipboardWallet,
                         testing::Values(Edition::Device, Edition::Desktop));

TEST(DuplicateCard, CopiesEverythingButTheIdentityAndTheFavouriteMark)
{
    for (const Edition edition : {Edition::Device, Edition::Desktop}) {
        ScopedEdition scoped(edition);
        CCard source;
        source.SetId(17);
        // The percent signs must come through literally in the copy's name.
        source.SetName(u"50% off %s");
        source.SetCategoryId(4);
        source.SetFavorite(1);
        CField* definition = new CField(5, 2, u"PIN", CField::FieldTypePassword);
        definition->SetValue(u"1234");
        ASSERT_EQ(source.GetFields()->AddField(definition), 1);
        CCard copy;
        DuplicateCard(source, copy);
        EXPECT_EQ(FromText(copy.GetName()), QStringLiteral("Copy of 50% off %s"));
        // Id 0 means the copy has not been stored yet; saving it gives it an id.
        EXPECT_EQ(copy.GetId(), 0);
        EXPECT_EQ(copy.IsFavorite(), 0);
        EXPECT_EQ(copy.GetCategoryId(), 4);
        ASSERT_EQ(copy.GetFields()->GetCount(), 1);
        const CField* value = copy.GetFields()->GetFieldByIndex(0);
        EXPECT_EQ(value->GetId(), 5);
        EXPECT_EQ(FromText(value->GetValue()), QStringLiteral("1234"));
        // The copied field keeps its id and value but no name.
        EXPECT_EQ(value->GetName(), nullptr) << "values only";
    }
}

} // namespace

TEST(ItemClipboard, IsEmptiedWhenAnotherWalletIsInstalled)
{
    CItemClipboard clipboard;
    // Installs the clipboard where WalletHolder can reach it.
    ScopedItemClipboard useClipboard(clipboard);
    WalletHolder holder;
    clipboard.SetItem(CItemData::TypeCard, 7, 3, CItemClipboard::ModeCut);

    // Installing a new data layer empties the clipboard, since the held ids belong to the wallet
    // that was replaced.
    holder.Install(std::make_unique<CDataLayer>());

    EXPECT_EQ(clipboard.GetMode(), CItemClipboard::ModeEmpty);
}
