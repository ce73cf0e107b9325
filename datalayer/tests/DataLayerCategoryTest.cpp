/*
 * Exercises how the data layer stores categories in a wallet: saving and loading single
 * categories, loading lists filtered by parent, deleting, and moving between parents. Each test
 * writes through m_layer on a WalletTest fixture and checks the outcome through the layer's own
 * calls or through raw() queries. Temporary triggers on the layer's connection make a write fail
 * part way, to show that a failed save or delete leaves the rows as they were. Rows inserted by
 * raw SQL with looping parents and mistyped columns show that loading copes with data the layer
 * would not write itself.
 */
#include "WalletFixture.h"

#include <gtest/gtest.h>
#include <set>

namespace brennic::testing {
namespace {

using CategoryTest = WalletTest;

// Collects the ids into a set so list contents compare without depending on the order Load returns
// them in.
std::set<long> idsOf(const CCategoryList& list)
{
    std::set<long> ids;
    for (int i = 0; i < list.GetCount(); ++i) {
        ids.insert(list.GetCategory(i)->GetId());
    }
    return ids;
}

TEST_F(CategoryTest, SaveAndLoadRoundTrip)
{
    CCategory category;
    category.SetName(u"Tom's \"private\" things");
    category.SetTemplateId(u"{89AF31E4-89BF-4936-8F00-54D90395B30D}");
    category.SetIconId(150);
    category.SetIconPath(u"it's.ico");
    ASSERT_EQ(m_layer.Save(&category), 1);
    EXPECT_NE(category.GetId(), 0);
    EXPECT_EQ(category.IsDirty(), 0);
    // The stored Name column differs from the plain text, yet Load below gives the text back
    // unchanged.
    EXPECT_NE(raw().text("SELECT Name FROM Category"), "Tom's \"private\" things");

    CCategory loaded;
    loaded.SetId(category.GetId());
    ASSERT_EQ(m_layer.Load(&loaded), 1);
    EXPECT_EQ(std::u16string(loaded.GetName()), u"Tom's \"private\" things");
    EXPECT_EQ(std::u16string(loaded.GetTemplateId()), u"{89AF31E4-89BF-4936-8F00-54D90395B30D}");
    EXPECT_EQ(loaded.GetIconId(), 150);
    EXPECT_EQ(std::u16string(loaded.GetIconPath()), u"it's.ico");
    // A category saved without a parent loads with parent 0.
    EXPECT_EQ(loaded.GetCategoryId(), 0);
    EXPECT_EQ(loaded.IsDirty(), 0);

    loaded.SetName(u"Renamed");
    ASSERT_EQ(m_layer.Save(&loaded), 1);
    // Saving a loaded category updates its row instead of adding one.
    EXPECT_EQ(m_layer.CountRows("Category"), 1);

    CCategory missing;
    // Id 0 (never saved) and an id with no row both make Load return 0.
    EXPECT_EQ(m_layer.Load(&missing), 0);
    missing.SetId(999);
    EXPECT_EQ(m_layer.Load(&missing), 0);
}

TEST_F(CategoryTest, FailedSaveReturnsZeroButLeavesTheCategoryClean)
{
    execOnLayerConnection("CREATE TEMP TRIGGER fail BEFORE INSERT ON Category BEGIN "
                          "SELECT RAISE(ABORT, 'no'); END;");
    CCategory category;
    category.SetName(u"Refused");
    // The trigger aborts the insert: Save returns 0, yet the dirty flag is cleared and the id
    // stays 0.
    EXPECT_EQ(m_layer.Save(&category), 0);
    EXPECT_EQ(category.IsDirty(), 0);
    EXPECT_EQ(category.GetId(), 0);
    EXPECT_EQ(m_layer.CountRows("Category"), 0);
}

TEST_F(CategoryTest, ListSelectsByParent)
{
    const long top1 = addCategory(u"Business");
    const long top2 = addCategory(u"Personal");
    const long child = addCategory(u"Bank", int(top1));
    const long grandChild = addCategory(u"Old", int(child));

    CCategoryList all;
    // Parent 0 loads every category, -1 only those without a parent, a positive id only direct
    // children, so grandChild is absent from top1's list.
    ASSERT_EQ(m_layer.Load(&all, 0), 1);
    EXPECT_EQ(idsOf(all), (std::set<long>{top1, top2, child, grandChild}));
    CCategoryList topLevel;
    ASSERT_EQ(m_layer.Load(&topLevel, -1), 1);
    EXPECT_EQ(idsOf(topLevel), (std::set<long>{top1, top2}));
    CCategoryList children;
    ASSERT_EQ(m_layer.Load(&children, int(top1)), 1);
    EXPECT_EQ(idsOf(children), (std::set<long>{child}));
    EXPECT_EQ(std::u16string(children.GetCategory(0)->GetName()), u"Bank");
    EXPECT_EQ(children.GetCategory(0)->IsDirty(), 0);
    // Loading into a list that already holds entries appends to it, so Bank now appears twice.
    ASSERT_EQ(m_layer.Load(&children, int(top1)), 1);
    EXPECT_EQ(children.GetCount(), 2);
}

TEST_F(CategoryTest, DeleteTakesItsCardsAndTheirValuesButNotSubCategories)
{
    const long parent = addCategory(u"Parent");
    const long child = addCategory(u"Child", int(parent));
    addCard(u"in parent", parent, {u"v1", u"v2"});
    const long childCard = addCard(u"in child", child, {u"v3"});

    // Deleting Parent removes its cards and their values, but Child stays and keeps its card and
    // value.
    ASSERT_EQ(m_layer.DeleteCategory(int(parent)), 1);
    RawWallet wallet = raw();
    EXPECT_EQ(wallet.integer("SELECT count(*) FROM Category"), 1);
    EXPECT_EQ(wallet.integer("SELECT id FROM Category"), child);
    EXPECT_EQ(wallet.integer("SELECT count(*) FROM Card"), 1);
    EXPECT_EQ(wallet.integer("SELECT count(*) FROM CardData"), 1);
    EXPECT_EQ(wallet.integer("SELECT Card_Id FROM CardData"), childCard);

    // -1 deletes nothing and returns 0, while 0 empties the category, card and value tables.
    EXPECT_EQ(m_layer.DeleteCategory(-1), 0);
    ASSERT_EQ(m_layer.DeleteCategory(0), 1);
    EXPECT_EQ(m_layer.CountRows("Category"), 0);
    EXPECT_EQ(m_layer.CountRows("Card"), 0);
    EXPECT_EQ(m_layer.CountRows("CardData"), 0);
}

TEST_F(CategoryTest, FailedDeleteLeavesCategoryAndCards)
{
    const long category = addCategory(u"Keep");
    addCard(u"card", category, {u"value"});
    execOnLayerConnection(
        "CREATE TEMP TRIGGER fail BEFORE DELETE ON Card BEGIN SELECT RAISE(ABORT, 'no'); END;");
    // The trigger aborts the card delete, and the category delete fails as a whole: no category,
    // card or value is removed.
    EXPECT_EQ(m_layer.DeleteCategory(int(category)), 0);
    EXPECT_EQ(m_layer.CountRows("Category"), 1);
    EXPECT_EQ(m_layer.CountRows("Card"), 1);
    EXPECT_EQ(m_layer.CountRows("CardData"), 1);
}

TEST_F(CategoryTest, MoveToAnotherParentOrTheTopLevel)
{
    const long a = addCategory(u"A");
    CCategory category;
    category.SetId(addCategory(u"B", int(a)));
    // Parent 0 moves B to the top level, so two categories then have no parent.
    category.SetCategoryId(0);
    ASSERT_EQ(m_layer.UpdateCategoryId(&category), 1);
    CCategoryList topLevel;
    ASSERT_EQ(m_layer.Load(&topLevel, -1), 1);
    EXPECT_EQ(topLevel.GetCount(), 2);

    CCategory unsaved;
    unsaved.SetCategoryId(int(a));
    // A category with id 0 has no row to move, so the update returns 0.
    EXPECT_EQ(m_layer.UpdateCategoryId(&unsaved), 0);
}

TEST_F(CategoryTest, LoopingParentsLoadWithoutHarm)
{
    // Rows 1 and 2 name each other as parent, and row 3 names itself; NULLs and text in numeric
    // columns test loading of odd values.
    raw().exec("INSERT INTO Category VALUES (1, 2, NULL, 'x', 3, NULL);"
               "INSERT INTO Category VALUES (2, 1, NULL, NULL, 'three', NULL);"
               "INSERT INTO Category VALUES (3, 3, '', '(NULL)', 3, '');");
    CCategoryList all;
    ASSERT_EQ(m_layer.Load(&all, 0), 1);
    EXPECT_EQ(all.GetCount(), 3);
    CCategoryList children;
    ASSERT_EQ(m_layer.Load(&children, 3), 1);
    // Category 3 is its own parent, so it counts among its own children.
    EXPECT_EQ(idsOf(children), (std::set<long>{3}));
    CCategory second;
    second.SetId(2);
    ASSERT_EQ(m_layer.Load(&second), 1);
    // A NULL name loads as a null pointer, and a non-numeric icon loads as 0.
    EXPECT_EQ(second.GetName(), nullptr);
    EXPECT_EQ(second.GetIconId(), 0);
    ASSERT_EQ(m_layer.DeleteCategory(1), 1);
    ASSERT_EQ(m_layer.DeleteCategory(2), 1);
}

} // namespace
} // namespace brennic::testing
