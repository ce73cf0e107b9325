/*
 * Checks GetCategoryPath, which builds a display path for a card or category from the chain of
 * categories stored in a TestWalletFile. Each test adds categories through the fixture's wallet,
 * places an item in one of them, and compares the joined names, or the "N/A" text the function
 * gives when the chain is broken or loops.
 */
#include "walletui/ObjectTexts.h"
#include "walletui/testing/TestWalletFile.h"

#include <gtest/gtest.h>

namespace {

class CategoryPathTest : public testing::Test
{
protected:
    // Builds a card that sits in the given category and asks for its path through the wallet's
    // data layer, so each test needs to state only a category id.
    QString PathOfCardIn(int categoryId)
    {
        CCard card;
        card.SetCategoryId(categoryId);
        return GetCategoryPath(wallet.layer, card);
    }

    TestWalletFile wallet;
};

TEST_F(CategoryPathTest, JoinsTheCategoriesFromTheTopLevelDown)
{
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    const int bank = wallet.AddCategory(QStringLiteral("Bank"), home);
    const int savings = wallet.AddCategory(QStringLiteral("Savings"), bank);
    EXPECT_EQ(PathOfCardIn(bank), QStringLiteral("Home > Bank"));
    EXPECT_EQ(PathOfCardIn(savings), QStringLiteral("Home > Bank > Savings"));
    EXPECT_EQ(PathOfCardIn(home), QStringLiteral("Home"));
}

TEST_F(CategoryPathTest, ACategoryShowsThePathOfItsParent)
{
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    // A category's own CategoryId is its parent, so its path ends at the parent's name and never
    // includes its own.
    CCategory bank;
    bank.SetCategoryId(home);
    EXPECT_EQ(GetCategoryPath(wallet.layer, bank), QStringLiteral("Home"));
}

TEST_F(CategoryPathTest, IsUnknownWhenACategoryOnTheWayIsMissing)
{
    const int home = wallet.AddCategory(QStringLiteral("Home"));
    const int bank = wallet.AddCategory(QStringLiteral("Bank"), home);
    ASSERT_EQ(wallet.layer.DeleteCategory(home), 1);
    EXPECT_EQ(PathOfCardIn(bank), QStringLiteral("N/A"));
    // Besides a deleted ancestor, an arbitrary id and 0 also give N/A.
    EXPECT_EQ(PathOfCardIn(4711), QStringLiteral("N/A"));
    EXPECT_EQ(PathOfCardIn(0), QStringLiteral("N/A"));
}

TEST_F(CategoryPathTest, IsUnknownWhenTheParentsRunInACircle)
{
    const int first = wallet.AddCategory(QStringLiteral("First"));
    const int second = wallet.AddCategory(QStringLiteral("Second"), first);
    // Rewrites the first category so that its parent is the second; walking up from the second
    // would then loop, and the test expects the function to stop with N/A.
    CCategory damaged;
    damaged.SetId(first);
    damaged.SetCategoryId(second);
    ASSERT_EQ(wallet.layer.UpdateCategoryId(&damaged), 1);
    EXPECT_EQ(PathOfCardIn(second), QStringLiteral("N/A"));
}

} // namespace
