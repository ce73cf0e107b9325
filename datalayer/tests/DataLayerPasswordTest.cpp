/*
 * Tests the wallet password against real wallet files: the first password stored as a verifier and
 * a type, authentication on a reopened connection, how the stored type is read, and refusals that
 * leave the file unchanged. Each check that matters at the next start goes through a second
 * CDataLayer connected to the same path. ChangePasswordTest drives the change-password flow, which
 * loads every category and card, calls SetPassword, and saves everything again inside one
 * CTransaction. A failed change is paired with SaveKeyState before the transaction and
 * RestoreKeyState after it, so the same object goes on with the old key.
 */
#include "ValueCipher.h"
#include "WalletFixture.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

namespace brennic::testing {
namespace {

// A password whose digest begins with a zero byte: its digest is empty.
std::u16string passwordWithEmptyDigest()
{
    // Tries "p0", "p1" and so on in order, and returns the first candidate whose MD5 digest starts
    // with a zero byte.
    for (int i = 0;; ++i) {
        const std::string candidate = "p" + std::to_string(i);
        unsigned char digest[16];
        // The length is size() + 1, so the terminating null byte from c_str() is hashed along with
        // the characters.
        EVP_Digest(candidate.c_str(), candidate.size() + 1, digest, nullptr, EVP_md5(), nullptr);
        if (digest[0] == 0) {
            return std::u16string(candidate.begin(), candidate.end());
        }
    }
}

class PasswordTest : public WalletTest
{
protected:
    // A second object on the same file, as the next program start would make.
    CDataLayer::ConnectStatus reopen(CDataLayer& layer) const
    {
        // Tests assert ConnectOk on a wallet that has a password; a default wallet with none
        // answers ConnectNoPassword instead.
        return layer.Connect(ToUtf16(m_walletPath).c_str());
    }

    std::u16string storedCardName(CDataLayer& layer, long id) const
    {
        CCard card;
        card.SetId(id);
        // Load level 1 is enough to read the name, and the name reads back correctly only if the
        // layer holds the wallet's key.
        EXPECT_EQ(layer.Load(&card, 1), 1);
        // GetName may return null, and a u16string cannot be built from null, so the marker text
        // is returned in its place.
        return card.GetName() ? card.GetName() : u"<null>";
    }

    void failWritesOf(const char* key)
    {
        // TEMP triggers exist only on the layer's own connection, so a connection reopened later
        // writes MetaData normally.
        execOnLayerConnection(
            std::string(
                "CREATE TEMP TRIGGER failInsert BEFORE INSERT ON MetaData WHEN NEW.Name = '") +
            key +
            "' BEGIN SELECT RAISE(ABORT, 'refused'); END;"
            "CREATE TEMP TRIGGER failUpdate BEFORE UPDATE ON MetaData WHEN NEW.Name = '" +
            key + "' BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    }
};

TEST_F(PasswordTest, FirstPasswordWritesVerifierAndType)
{
    RawWallet wallet = raw();
    // After the fixture sets the first password, MetaData holds exactly three rows: pwd, pwdType
    // and StoreId.
    EXPECT_EQ(wallet.integer(
                  "SELECT count(*) FROM MetaData WHERE Name NOT IN ('pwd', 'pwdType', 'StoreId')"),
              0);
    EXPECT_EQ(wallet.integer("SELECT count(*) FROM MetaData"), 3);
    // "0" is the stored form of PasswordAlphanumeric, which GetPasswordType returns for it.
    EXPECT_EQ(wallet.text("SELECT Value FROM MetaData WHERE Name = 'pwdType'"), "0");
    EXPECT_EQ(wallet.text("SELECT Value FROM MetaData WHERE Name = 'pwd'"),
              detail::ValueCipher::encodeBase64(detail::ValueCipher::hashPassword(kPassword)));
}

TEST_F(PasswordTest, AuthenticateAcceptsOnlyThePassword)
{
    CDataLayer next;
    ASSERT_EQ(reopen(next), CDataLayer::ConnectOk);
    // A wrong or null password returns 0 and leaves the connection open, so the correct password
    // still succeeds afterwards.
    EXPECT_EQ(next.Authenticate(u"wrong"), 0);
    EXPECT_EQ(next.Authenticate(nullptr), 0);
    EXPECT_EQ(next.Authenticate(kPassword), 1);
    EXPECT_EQ(next.GetPasswordType(), CDataLayer::PasswordAlphanumeric);

    next.Disconnect();
    // Once disconnected, even the correct password is refused.
    EXPECT_EQ(next.Authenticate(kPassword), 0);

    CDataLayer fresh;
    const auto newWallet = copyDefaultEnu("new.vk2");
    ASSERT_EQ(fresh.Connect(ToUtf16(newWallet).c_str()), CDataLayer::ConnectNoPassword);
    // A wallet with no password refuses every password, the empty one included.
    EXPECT_EQ(fresh.Authenticate(kPassword), 0);
    EXPECT_EQ(fresh.Authenticate(u""), 0);
}

TEST_F(PasswordTest, WrongPasswordKeepsTheKey)
{
    const long card = addCard(u"Savings", addCategory(u"Bank"));
    CDataLayer next;
    ASSERT_EQ(reopen(next), CDataLayer::ConnectOk);
    ASSERT_EQ(next.Authenticate(kPassword), 1);
    // A failed attempt after a success does not drop the key: the card name still reads back.
    EXPECT_EQ(next.Authenticate(u"guess"), 0);
    EXPECT_EQ(storedCardName(next, card), u"Savings");
}

TEST_F(PasswordTest, NewPasswordAndTypeHoldForTheNextConnection)
{
    ASSERT_EQ(m_layer.SetPassword(CDataLayer::PasswordNumeric, u"1234"), 1);
    EXPECT_EQ(m_layer.GetPasswordType(), CDataLayer::PasswordNumeric);
    CDataLayer next;
    ASSERT_EQ(reopen(next), CDataLayer::ConnectOk);
    EXPECT_EQ(next.GetPasswordType(), CDataLayer::PasswordNumeric);
    // The reopened connection reads the new type from the file and accepts only the new password.
    EXPECT_EQ(next.Authenticate(kPassword), 0);
    EXPECT_EQ(next.Authenticate(u"1234"), 1);
}

TEST_F(PasswordTest, StoredPasswordTypeReadsNumericOnlyForExactlyOne)
{
    const struct
    {
        const char* stored;
        CDataLayer::PasswordType expected;
    } cases[] = {
        {"'1'", CDataLayer::PasswordNumeric},       {"1", CDataLayer::PasswordNumeric},
        {"'0'", CDataLayer::PasswordAlphanumeric},  {"'2'", CDataLayer::PasswordAlphanumeric},
        {"'1 '", CDataLayer::PasswordAlphanumeric}, {"'10'", CDataLayer::PasswordAlphanumeric},
        {"NULL", CDataLayer::PasswordAlphanumeric}, {"'one'", CDataLayer::PasswordAlphanumeric},
    };
    // Only the value 1, stored as the text '1' or the integer 1, reads as numeric. A padded '1 ',
    // '10', NULL or words read as alphanumeric.
    for (const auto& entry : cases) {
        raw().exec(std::string("UPDATE MetaData SET Value = ") + entry.stored +
                   " WHERE Name = 'pwdType'");
        EXPECT_EQ(m_layer.GetPasswordType(), entry.expected) << entry.stored;
    }
    raw().exec("DELETE FROM MetaData WHERE Name = 'pwdType'");
    EXPECT_EQ(m_layer.GetPasswordType(), CDataLayer::PasswordAlphanumeric);
    raw().exec("INSERT INTO MetaData VALUES ('pwdType', '1')");
    // Without a connection the type reads alphanumeric, even though the row now says '1'.
    m_layer.Disconnect();
    EXPECT_EQ(m_layer.GetPasswordType(), CDataLayer::PasswordAlphanumeric);
}

TEST_F(PasswordTest, PasswordWithEmptyDigestIsRefusedAndChangesNothing)
{
    const long card = addCard(u"Kept", addCategory(u"Bank"));
    const std::string storedBefore =
        raw().text("SELECT group_concat(Name || '=' || Value) FROM MetaData");
    EXPECT_EQ(m_layer.SetPassword(CDataLayer::PasswordNumeric, passwordWithEmptyDigest().c_str()),
              0);
    // The refusal leaves every MetaData row exactly as before, and the old password and key keep
    // working.
    EXPECT_EQ(raw().text("SELECT group_concat(Name || '=' || Value) FROM MetaData"), storedBefore);
    EXPECT_EQ(m_layer.Authenticate(kPassword), 1);
    EXPECT_EQ(storedCardName(m_layer, card), u"Kept");
}

TEST_F(PasswordTest, FailedVerifierWriteLeavesTypeKeyAndVerifier)
{
    const long card = addCard(u"Kept", addCategory(u"Bank"));
    // Inserts and updates of the pwd row are aborted, so SetPassword fails while writing the
    // verifier.
    failWritesOf("pwd");
    EXPECT_EQ(m_layer.SetPassword(CDataLayer::PasswordNumeric, u"9999"), 0);
    EXPECT_EQ(m_layer.GetPasswordType(), CDataLayer::PasswordAlphanumeric);
    EXPECT_EQ(m_layer.Authenticate(u"9999"), 0);
    EXPECT_EQ(m_layer.Authenticate(kPassword), 1);
    // Saved after the failure, still under the wallet's own key.
    const long later = addCard(u"Later", addCategory(u"More"));
    CDataLayer next;
    ASSERT_EQ(reopen(next), CDataLayer::ConnectOk);
    ASSERT_EQ(next.Authenticate(kPassword), 1);
    EXPECT_EQ(storedCardName(next, card), u"Kept");
    EXPECT_EQ(storedCardName(next, later), u"Later");
}

TEST_F(PasswordTest, SetPasswordNeedsAConnection)
{
    m_layer.Disconnect();
    // SetPassword returns 0 both after Disconnect and on an object that never connected.
    EXPECT_EQ(m_layer.SetPassword(CDataLayer::PasswordAlphanumeric, u"other"), 0);
    CDataLayer unconnected;
    EXPECT_EQ(unconnected.SetPassword(CDataLayer::PasswordAlphanumeric, u"other"), 0);
}

TEST_F(PasswordTest, EqualNamesStoreEqualTexts)
{
    const long category = addCategory(u"Bank");
    addCard(u"Twin", category);
    addCard(u"Twin", category);
    RawWallet wallet = raw();
    EXPECT_EQ(wallet.integer("SELECT count(DISTINCT Name) FROM Card"), 1);
    // Equal plain names give equal stored texts, each 24 characters long.
    EXPECT_EQ(wallet.integer("SELECT length(Name) FROM Card LIMIT 1"), 24);
}

// The change-password flow: every object is read under the old key and written again
// under the new one, in one transaction with the new password.
class ChangePasswordTest : public PasswordTest
{
protected:
    void SetUp() override
    {
        PasswordTest::SetUp();
        m_category = addCategory(u"Business");
        // The card gets two field values and saved notes, so the change must carry a name, notes
        // and field values.
        m_card = addCard(u"Pension", m_category, {u"account 42", u"PIN 0000"});
        CCard card;
        card.SetId(m_card);
        ASSERT_EQ(m_layer.Load(&card, 0), 1);
        card.SetNotes(u"notes to keep");
        ASSERT_EQ(m_layer.Save(&card), 1);
    }

    // Loads everything, sets the new password and saves everything again; 1 when all worked.
    int reencrypt(const char16_t* newPassword)
    {
        CCategoryList categories;
        CCardList cards;
        // Loads run before SetPassword so they read under the old key; the saves after it write
        // under the new one. The first failure returns 0 and leaves commit or rollback to the
        // caller.
        if (!m_layer.Load(&categories, 0) || !m_layer.Load(&cards, 0, 0)) {
            return 0;
        }
        if (!m_layer.SetPassword(CDataLayer::PasswordNumeric, newPassword)) {
            return 0;
        }
        for (int i = 0; i < categories.GetCount(); ++i) {
            if (!m_layer.Save(categories.GetCategory(i))) {
                return 0;
            }
        }
        for (int i = 0; i < cards.GetCount(); ++i) {
            if (!m_layer.Save(cards.GetCard(i))) {
                return 0;
            }
        }
        return 1;
    }

    void expectReadableWith(CDataLayer& layer)
    {
        CCard card;
        card.SetId(m_card);
        ASSERT_EQ(layer.Load(&card, 0), 1);
        EXPECT_EQ(std::u16string(card.GetName()), u"Pension");
        EXPECT_EQ(std::u16string(card.GetNotes()), u"notes to keep");
        // Each check covers one kind of stored text: card name, notes, a field value and the
        // category name.
        EXPECT_EQ(std::u16string(card.GetFields()->GetFieldById(2, 0)->GetValue()), u"PIN 0000");
        CCategory category;
        category.SetId(m_category);
        ASSERT_EQ(layer.Load(&category), 1);
        EXPECT_EQ(std::u16string(category.GetName()), u"Business");
    }

    long m_category = 0;
    long m_card = 0;
};

TEST_F(ChangePasswordTest, CommittedChangeReadsBackUnderTheNewPassword)
{
    CTransaction transaction(m_layer);
    ASSERT_EQ(reencrypt(u"13579"), 1);
    ASSERT_EQ(transaction.Commit(), 1);

    CDataLayer next;
    ASSERT_EQ(reopen(next), CDataLayer::ConnectOk);
    // After the commit, the reopened file refuses the old password and carries the numeric type.
    EXPECT_EQ(next.Authenticate(kPassword), 0);
    ASSERT_EQ(next.Authenticate(u"13579"), 1);
    EXPECT_EQ(next.GetPasswordType(), CDataLayer::PasswordNumeric);
    expectReadableWith(next);
}

TEST_F(ChangePasswordTest, FailedChangeRollsBackToTheOldPassword)
{
    // The second pass fails on the card values.
    execOnLayerConnection("CREATE TEMP TRIGGER failValues BEFORE UPDATE OF Value ON CardData "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    // The key state is saved before the transaction, because SetPassword succeeds inside reencrypt
    // and switches the object's key before the card saves fail.
    const CDataLayer::KeyState oldKey = m_layer.SaveKeyState();
    {
        CTransaction transaction(m_layer);
        ASSERT_EQ(reencrypt(u"13579"), 0);
    }
    // Restoring the key puts the object back on the old key to match the file after rollback.
    m_layer.RestoreKeyState(oldKey);

    // The same object goes on under the old key...
    expectReadableWith(m_layer);
    EXPECT_EQ(m_layer.Authenticate(u"13579"), 0);
    EXPECT_EQ(m_layer.Authenticate(kPassword), 1);
    // ...and the file still holds the old password and its data, as the next start finds it.
    CDataLayer next;
    ASSERT_EQ(reopen(next), CDataLayer::ConnectOk);
    EXPECT_EQ(next.GetPasswordType(), CDataLayer::PasswordAlphanumeric);
    EXPECT_EQ(next.Authenticate(u"13579"), 0);
    ASSERT_EQ(next.Authenticate(kPassword), 1);
    expectReadableWith(next);
}

// A card the file refuses to rewrite, after others were rewritten: no trigger, so the saves
// before it know what they stored without reading it back; all of it is undone.
TEST_F(ChangePasswordTest, FailureAfterSomeCardsWereRewrittenRollsBackToTheOldPassword)
{
    const long refused = addCard(u"Refused", m_category, {u"kept"});
    // The CHECK ties Frozen to Name for this card only, so any save that changes its stored Name
    // text fails.
    raw().exec("ALTER TABLE Card ADD COLUMN Frozen TEXT CHECK (Frozen IS NULL OR Frozen = Name);"
               "UPDATE Card SET Frozen = Name WHERE id = " +
               std::to_string(refused));
    const CDataLayer::KeyState oldKey = m_layer.SaveKeyState();
    {
        CTransaction transaction(m_layer);
        ASSERT_EQ(reencrypt(u"13579"), 0);
    }
    m_layer.RestoreKeyState(oldKey);

    expectReadableWith(m_layer);
    CDataLayer next;
    ASSERT_EQ(reopen(next), CDataLayer::ConnectOk);
    EXPECT_EQ(next.Authenticate(u"13579"), 0);
    ASSERT_EQ(next.Authenticate(kPassword), 1);
    expectReadableWith(next);
    CCard card;
    card.SetId(int(refused));
    ASSERT_EQ(next.Load(&card, 0), 1);
    EXPECT_EQ(std::u16string(card.GetName()), u"Refused");
    EXPECT_EQ(std::u16string(card.GetFields()->GetFieldById(1, 0)->GetValue()), u"kept");
    // The cards loaded before are saved again without a word of another program.
    CCard earlier;
    earlier.SetId(int(m_card));
    ASSERT_EQ(m_layer.Load(&earlier, 0), 1);
    // After the rollback and RestoreKeyState, the layer saves an earlier card as stored, returning
    // 1 rather than FailureChangedElsewhere.
    EXPECT_EQ(m_layer.Save(&earlier), 1);
}

} // namespace
} // namespace brennic::testing
