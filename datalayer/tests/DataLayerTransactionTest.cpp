/*
 * Checks the nested transactions of the data layer through the scoped CTransaction helper: each
 * object opens a level when constructed, Commit or Rollback ends it, and a level still open when
 * its scope ends is rolled back. CountRows reads on the layer's own connection and sees
 * uncommitted writes, while raw() reads on a separate connection and sees only what the outermost
 * commit made durable. Levels end inner first, and a rollback of an outer level or a disconnect
 * ends every level inside it.
 */
#include "WalletFixture.h"

#include <gtest/gtest.h>

namespace brennic::testing {
namespace {

using TransactionTest = WalletTest;

TEST_F(TransactionTest, UncommittedWritesAreRolledBack)
{
    const long category = addCategory(u"Before");
    {
        CTransaction transaction(m_layer);
        ASSERT_EQ(transaction.IsActive(), 1);
        addCard(u"inside", category, {u"value"});
        ASSERT_EQ(m_layer.DeleteCategory(int(category)), 1);
    }
    // Leaving the scope without Commit rolls back both the card insert and the category delete, so
    // the category is back and no card rows exist.
    EXPECT_EQ(m_layer.CountRows("Category"), 1);
    EXPECT_EQ(m_layer.CountRows("Card"), 0);
    EXPECT_EQ(m_layer.CountRows("CardData"), 0);
}

TEST_F(TransactionTest, CommitKeepsTheWritesForOtherConnections)
{
    CTransaction transaction(m_layer);
    addCard(u"inside", addCategory(u"Cat"));
    ASSERT_EQ(transaction.Commit(), 1);
    EXPECT_EQ(transaction.IsActive(), 0);
    EXPECT_EQ(transaction.Commit(), 0);
    EXPECT_EQ(raw().integer("SELECT count(*) FROM Card"), 1);
}

TEST_F(TransactionTest, InnerRollbackUndoesOnlyItsOwnLevel)
{
    CTransaction outer(m_layer);
    const long category = addCategory(u"Outer");
    {
        CTransaction inner(m_layer);
        ASSERT_EQ(inner.IsActive(), 1);
        addCategory(u"Inner");
        // Rolling back the inner level drops only the Inner category, and the outer level stays
        // active.
        EXPECT_EQ(inner.Rollback(), 1);
        EXPECT_EQ(inner.IsActive(), 0);
    }
    {
        CTransaction committedInner(m_layer);
        addCard(u"kept", category);
        ASSERT_EQ(committedInner.Commit(), 1);
    }
    ASSERT_EQ(outer.Commit(), 1);
    EXPECT_EQ(raw().integer("SELECT count(*) FROM Category"), 1);
    EXPECT_EQ(raw().integer("SELECT count(*) FROM Card"), 1);
}

TEST_F(TransactionTest, OuterRollbackUndoesCommittedInnerLevels)
{
    {
        CTransaction outer(m_layer);
        CTransaction inner(m_layer);
        addCategory(u"Inner");
        // An inner commit only merges into the outer level, and the outer rollback at scope exit
        // undoes it.
        ASSERT_EQ(inner.Commit(), 1);
    }
    EXPECT_EQ(m_layer.CountRows("Category"), 0);
}

TEST_F(TransactionTest, OuterRollbackEndsOpenInnerLevels)
{
    CTransaction outer(m_layer);
    CTransaction inner(m_layer);
    addCategory(u"Inner");
    EXPECT_EQ(outer.Rollback(), 1);
    EXPECT_EQ(inner.IsActive(), 0);
    EXPECT_EQ(inner.Commit(), 0);
    EXPECT_EQ(m_layer.CountRows("Category"), 0);
    EXPECT_EQ(m_layer.CommitTransaction(), 0);
}

TEST_F(TransactionTest, OuterCommitWaitsForInnerLevels)
{
    CTransaction outer(m_layer);
    CTransaction inner(m_layer);
    // An outer level cannot commit while an inner one is open, and it can once the inner level has
    // ended.
    EXPECT_EQ(outer.Commit(), 0);
    EXPECT_EQ(inner.Commit(), 1);
    EXPECT_EQ(outer.Commit(), 1);
}

TEST_F(TransactionTest, DisconnectEndsTheTransaction)
{
    {
        CTransaction transaction(m_layer);
        addCategory(u"Lost");
        m_layer.Disconnect();
        EXPECT_EQ(transaction.IsActive(), 0);
        EXPECT_EQ(transaction.Commit(), 0);
    }
    ASSERT_EQ(m_layer.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectOk);
    EXPECT_EQ(m_layer.CountRows("Category"), 0);
    CTransaction fresh(m_layer);
    EXPECT_EQ(fresh.IsActive(), 1);
}

TEST_F(TransactionTest, NothingToCommitOrRollBackWithoutBegin)
{
    EXPECT_EQ(m_layer.CommitTransaction(), 0);
    EXPECT_EQ(m_layer.RollbackTransaction(), 0);
    CDataLayer unconnected;
    CTransaction transaction(unconnected);
    EXPECT_EQ(transaction.IsActive(), 0);
    EXPECT_EQ(transaction.Commit(), 0);
}

TEST_F(TransactionTest, KeyStateRestoresKeyAndVerifier)
{
    const long card = addCard(u"Old key", addCategory(u"Cat"));
    const CDataLayer::KeyState saved = m_layer.SaveKeyState();
    {
        CTransaction transaction(m_layer);
        ASSERT_EQ(m_layer.SetPassword(CDataLayer::PasswordAlphanumeric, u"new password"), 1);
    }
    // Rolling back the stored password change does not restore the key held in memory, so the old
    // password fails until RestoreKeyState puts back key and verifier; after that the card name
    // decrypts again.
    EXPECT_EQ(m_layer.Authenticate(kPassword), 0);
    m_layer.RestoreKeyState(saved);
    EXPECT_EQ(m_layer.Authenticate(u"new password"), 0);
    EXPECT_EQ(m_layer.Authenticate(kPassword), 1);
    CCard loaded;
    loaded.SetId(card);
    ASSERT_EQ(m_layer.Load(&loaded, 1), 1);
    EXPECT_EQ(std::u16string(loaded.GetName()), u"Old key");
}

} // namespace
} // namespace brennic::testing
