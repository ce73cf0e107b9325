/*
 * Checks a registry store whose HKEY_CURRENT_USER row has been moved under the Pairs key. Such a
 * store is treated as holding no pairs: listing finds none, and neither the root nor a stored pair
 * can be loaded or deleted. The damage is written straight into the desktop store's SQLite file
 * after a pair has been stored in the normal way.
 */
#include "SyncTestFixture.h"

#include <QFile>
#include <sqlite3.h>

namespace {

class DamagedRegistryPairsTest : public SyncFixture
{
protected:
    // Makes HKEY_CURRENT_USER a subkey of the Pairs key, as a damaged file can hold it.
    static void PutCurrentUserUnderPairs()
    {
        // Opens the desktop store's file directly with SQLite, outside the registry layer.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(
                      QFile::encodeName(platform::Registry::storePath(platform::Machine::Desktop))
                          .constData(),
                      &db),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db,
                               "UPDATE RegKeys SET parent = (SELECT id FROM RegKeys WHERE "
                               "folded = 'pairs') WHERE id = 1",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Exactly one row, id 1, must move; a count of zero would leave the store undamaged and
        // the test would prove nothing.
        EXPECT_EQ(sqlite3_changes(db), 1);
        sqlite3_close(db);
    }
};

TEST_F(DamagedRegistryPairsTest, ARegistryWhoseCurrentUserLiesUnderThePairsListsNoPair)
{
    StorePair(QStringLiteral("p1"), QStringLiteral("/home/tavish/a.vk2"),
              QStringLiteral("\\My Documents\\a.vk2"), At(9, 0, 0));
    // The damage comes after StorePair, so the pair's rows exist and only the shape of the tree is
    // broken.
    PutCurrentUserUnderPairs();

    CSyncPairList pairs;
    EXPECT_EQ(pairs.LoadPairs(), 0);
    EXPECT_EQ(pairs.Count(), 0);

    CSyncPair root;
    root.SetKeyName(QStringLiteral("HKEY_CURRENT_USER"));
    EXPECT_FALSE(root.Load());
    EXPECT_EQ(root.DeleteKey(), 0);
    CSyncPair stored;
    stored.SetKeyName(QStringLiteral("p1"));
    EXPECT_EQ(stored.DeleteKey(), 0) << "nothing in a damaged file is deleted";
}

} // namespace
