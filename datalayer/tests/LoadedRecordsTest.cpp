/*
 * Checks a store of values keyed by a kind number and a text key. Equal keys under different kinds
 * stay separate, and every change between beginTransaction and rollbackTransaction is undone,
 * including a whole kind erased at once. commitTransaction keeps the changes, and clear empties
 * every kind.
 */
#include "LoadedRecords.h"

#include <gtest/gtest.h>

namespace {

using brennic::detail::LoadedRecords;

constexpr int kCards = 0;
constexpr int kCategories = 1;

// Records are kept apart by kind and key, and each change inside a transaction is undone by
// its rollback, also a whole kind forgotten at once.
TEST(LoadedRecordsTest, KindsAreApartAndRollbackRestoresEveryRecord)
{
    LoadedRecords records;
    records.set({kCards, "1"}, 11);
    records.set({kCards, "2"}, 12);
    records.set({kCategories, "1"}, 21);
    EXPECT_EQ(records.find({kCards, "1"}), 11u);
    EXPECT_EQ(records.find({kCategories, "1"}), 21u);
    EXPECT_FALSE(records.find({kCategories, "2"}).has_value());
    // Kind 7 was never set, so key "1" finds nothing under it.
    EXPECT_FALSE(records.find({7, "1"}).has_value());

    records.beginTransaction();
    records.set({kCards, "1"}, 31);
    records.set({kCards, "3"}, 33);
    records.erase({kCategories, "1"});
    // Erases the card values from both before and inside the transaction. The rollback must
    // restore the state at beginTransaction: cards 1 and 2 come back as 11 and 12, and cards 3 and
    // 4 disappear.
    records.eraseKind(kCards);
    records.set({kCards, "4"}, 34);
    EXPECT_FALSE(records.find({kCards, "2"}).has_value());
    EXPECT_EQ(records.find({kCards, "4"}), 34u);
    records.rollbackTransaction();

    EXPECT_EQ(records.find({kCards, "1"}), 11u);
    EXPECT_EQ(records.find({kCards, "2"}), 12u);
    EXPECT_FALSE(records.find({kCards, "3"}).has_value());
    EXPECT_FALSE(records.find({kCards, "4"}).has_value());
    EXPECT_EQ(records.find({kCategories, "1"}), 21u);

    records.beginTransaction();
    records.eraseKind(kCategories);
    records.commitTransaction();
    EXPECT_FALSE(records.find({kCategories, "1"}).has_value());
    EXPECT_EQ(records.find({kCards, "1"}), 11u);
    // Called outside any transaction; it removes the records of every kind.
    records.clear();
    EXPECT_FALSE(records.find({kCards, "1"}).has_value());
}

} // namespace
