// A read snapshot: the loads made while it lives read one committed state of the wallet.

#include "WalletFixture.h"

#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <string>

namespace brennic::testing {
namespace {

// Another program's connection that never waits for a lock.
class ImpatientWriter
{
public:
    explicit ImpatientWriter(const std::filesystem::path& path)
    {
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    }
    ~ImpatientWriter() { sqlite3_close(m_db); }
    ImpatientWriter(const ImpatientWriter&) = delete;
    ImpatientWriter& operator=(const ImpatientWriter&) = delete;

    // True when the statement was written.
    bool tryExec(const std::string& sql)
    {
        return sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3* m_db = nullptr;
};

class ReadSnapshotTest : public WalletTest
{
protected:
    void SetUp() override
    {
        WalletTest::SetUp();
        m_category = addCategory(u"Business");
        m_card = addCard(u"Pension", m_category, {u"account 42"});
    }

    std::u16string loadedName(CDataLayer& layer)
    {
        CCard card;
        card.SetId(m_card);
        EXPECT_EQ(layer.Load(&card, 0), 1);
        return card.GetName() ? std::u16string(card.GetName()) : std::u16string(u"<null>");
    }

    // The card's stored row as another program renames it: the name of another card.
    std::string renameSql()
    {
        const long other = addCard(u"Renamed", m_category);
        return "UPDATE Card SET Name = (SELECT Name FROM Card WHERE id = " + std::to_string(other) +
               ") WHERE id = " + std::to_string(m_card);
    }

    long m_category = 0;
    long m_card = 0;
};

TEST_F(ReadSnapshotTest, LoadsSeeTheStateOfTheirFirstReadUntilItEnds)
{
    const std::string rename = renameSql();
    ImpatientWriter writer(m_walletPath);
    bool written = false;
    {
        const CReadSnapshot snapshot(m_layer);
        EXPECT_EQ(loadedName(m_layer), u"Pension");
        // Either the other program waits for the snapshot, or its write is not seen in it.
        written = writer.tryExec(rename);
        EXPECT_EQ(loadedName(m_layer), u"Pension");
    }
    if (!written) {
        ASSERT_TRUE(writer.tryExec(rename));
    }
    EXPECT_EQ(loadedName(m_layer), u"Renamed");
}

TEST_F(ReadSnapshotTest, WriteDuringTheSnapshotIsStoredAndEndsIt)
{
    const CReadSnapshot snapshot(m_layer);
    CCard card;
    card.SetId(m_card);
    ASSERT_EQ(m_layer.Load(&card, 0), 1);
    card.SetName(u"Saved");
    ASSERT_EQ(m_layer.Save(&card), 1);
    EXPECT_EQ(loadedName(m_layer), u"Saved");
    // The lock is no longer held: another program writes at once.
    ImpatientWriter writer(m_walletPath);
    EXPECT_TRUE(writer.tryExec("UPDATE Card SET Icon = 7"));
}

TEST_F(ReadSnapshotTest, InsideATransactionItLeavesTheTransactionAlone)
{
    CTransaction transaction(m_layer);
    ASSERT_EQ(transaction.IsActive(), 1);
    CCard card;
    card.SetId(m_card);
    ASSERT_EQ(m_layer.Load(&card, 0), 1);
    card.SetName(u"In transaction");
    ASSERT_EQ(m_layer.Save(&card), 1);
    {
        const CReadSnapshot snapshot(m_layer);
        EXPECT_EQ(loadedName(m_layer), u"In transaction");
    }
    EXPECT_EQ(transaction.IsActive(), 1);
    ASSERT_EQ(transaction.Commit(), 1);
    CDataLayer next;
    ASSERT_EQ(next.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectOk);
    ASSERT_EQ(next.Authenticate(kPassword), 1);
    EXPECT_EQ(loadedName(next), u"In transaction");
}

TEST_F(ReadSnapshotTest, OutlivesItsConnection)
{
    std::optional<CReadSnapshot> snapshot;
    snapshot.emplace(m_layer);
    EXPECT_EQ(loadedName(m_layer), u"Pension");
    m_layer.Disconnect();
    snapshot.reset();
    ASSERT_EQ(m_layer.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectOk);
    ASSERT_EQ(m_layer.Authenticate(kPassword), 1);
    ImpatientWriter writer(m_walletPath);
    EXPECT_TRUE(writer.tryExec("UPDATE Card SET Icon = 7"));
}

} // namespace
} // namespace brennic::testing
