// Wallets that hold what Vessik never writes: a protected wallet that lost its password
// verifier, and a wallet whose tables carry triggers. Neither may open as a new wallet, and
// no save on one may be reported done when the file did not keep it.

#include "WalletFixture.h"

#include <fstream>
#include <iterator>
#include <string>

namespace brennic::testing::damaged_wallet {
namespace {

// The number of cards ProtectedWalletTest stores; the lost-verifier test checks they are all still
// there after the refusal.
constexpr int kCardCount = 20;

// Reads the whole file as bytes, or an empty string if it cannot be read; compared before and
// after each connect.
std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A wallet with a password and 20 cards, each with a value, closed again.
class ProtectedWalletTest : public WalletTest
{
protected:
    // The cards are named 'Card B' through 'Card U': u'A' + 1 up to u'A' + 20. The final
    // Disconnect means each test starts from a closed file.
    void SetUp() override
    {
        WalletTest::SetUp();
        const long category = addCategory(u"Business");
        for (int card = 1; card <= kCardCount; ++card) {
            const std::u16string name = u"Card " + std::u16string(1, char16_t(u'A' + card));
            addCard(name.c_str(), category, {u"account 0123456789"});
        }
        m_layer.Disconnect();
    }

    // Connects a new object to the wallet; the status, with the file's bytes checked
    // unchanged and a new password refused.
    CDataLayer::ConnectStatus connectWithoutWriting(CDataLayer::Failure& failure)
    {
        const std::string before = FileBytes(m_walletPath);
        CDataLayer layer;
        const CDataLayer::ConnectStatus status = layer.Connect(ToUtf16(m_walletPath).c_str());
        failure = layer.GetLastFailure();
        // ConnectOk and ConnectNoPassword are accepted results, so only a refusal is checked for
        // leaving no connection and for refusing SetPassword.
        if (status != CDataLayer::ConnectOk && status != CDataLayer::ConnectNoPassword) {
            EXPECT_EQ(layer.IsConnected(), 0);
            EXPECT_EQ(layer.SetPassword(CDataLayer::PasswordAlphanumeric, u"stranger"), 0);
        }
        layer.Disconnect();
        EXPECT_EQ(FileBytes(m_walletPath), before) << "connecting wrote to the wallet";
        return status;
    }
};

// A name for the test and the SQL that removes or spoils the pwd row of the closed protected
// wallet.
struct LostVerifier
{
    const char* name;
    const char* damage;
};

class LostVerifierTest : public ProtectedWalletTest,
                         public ::testing::WithParamInterface<LostVerifier>
{
};

// Every way of losing the verifier on a wallet with cards gives ConnectInvalidFile with
// FailureDamaged, never ConnectNoPassword, and the cards remain.
TEST_P(LostVerifierTest, IsDamagedNeverWithoutAPassword)
{
    raw().exec(GetParam().damage);
    CDataLayer::Failure failure = CDataLayer::FailureNone;
    EXPECT_EQ(connectWithoutWriting(failure), CDataLayer::ConnectInvalidFile);
    EXPECT_EQ(failure, CDataLayer::FailureDamaged);
    EXPECT_EQ(raw().integer("SELECT count(*) FROM Card"), kCardCount);
}

// Covers a deleted row, a row renamed to 'PWD' (the name match is case-sensitive), and values that
// are NULL, empty, integer, zero, real, blob or decode to nothing. Even the stored bytes recast as
// a BLOB are refused, so the storage type is checked too.
const LostVerifier kLostVerifiers[] = {
    {"RowDeleted", "DELETE FROM MetaData WHERE Name = 'pwd'"},
    {"ValueNull", "UPDATE MetaData SET Value = NULL WHERE Name = 'pwd'"},
    {"ValueEmpty", "UPDATE MetaData SET Value = '' WHERE Name = 'pwd'"},
    {"ValueInteger", "UPDATE MetaData SET Value = 12345 WHERE Name = 'pwd'"},
    {"ValueZero", "UPDATE MetaData SET Value = 0 WHERE Name = 'pwd'"},
    {"ValueReal", "UPDATE MetaData SET Value = 2.5 WHERE Name = 'pwd'"},
    {"ValueBlob", "UPDATE MetaData SET Value = CAST(Value AS BLOB) WHERE Name = 'pwd'"},
    {"ValueEmptyBlob", "UPDATE MetaData SET Value = x'' WHERE Name = 'pwd'"},
    {"ValueDecodingToNothing", "UPDATE MetaData SET Value = 'AAAA' WHERE Name = 'pwd'"},
    {"RowRenamed", "UPDATE MetaData SET Name = 'PWD' WHERE Name = 'pwd'"},
};

INSTANTIATE_TEST_SUITE_P(Connect, LostVerifierTest, ::testing::ValuesIn(kLostVerifiers),
                         [](const auto& test) { return std::string(test.param.name); });

// The unspoiled verifier connects with ConnectOk and the fixture's password logs in, so the
// refusals above come from the damage alone.
TEST_F(ProtectedWalletTest, AStoredVerifierStillOpensTheWalletWithItsPassword)
{
    CDataLayer::Failure failure = CDataLayer::FailureNone;
    ASSERT_EQ(connectWithoutWriting(failure), CDataLayer::ConnectOk);
    ASSERT_EQ(m_layer.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectOk);
    EXPECT_EQ(m_layer.Authenticate(kPassword), 1);
}

// What a wallet without a verifier may still hold and open as new: only what no password
// guards.
class HeldWithoutVerifierTest;

struct HeldWithoutVerifier
{
    const char* name;
    // Run on the connected wallet before its verifier goes.
    void (*stock)(HeldWithoutVerifierTest& wallet, RawWallet& raw);
    // ConnectNoPassword where the wallet holds only what no password guards, otherwise
    // ConnectInvalidFile.
    CDataLayer::ConnectStatus expected;
};

// Makes the fixture's helpers and layer public, so that the stock functions, which are plain
// function pointers outside the class, can reach them.
class HeldWithoutVerifierTest : public WalletTest,
                                public ::testing::WithParamInterface<HeldWithoutVerifier>
{
public:
    using WalletTest::addCard;
    using WalletTest::addCategory;
    CDataLayer& layer() { return m_layer; }
};

TEST_P(HeldWithoutVerifierTest, OpensAsNewOnlyWhenNothingIsEncrypted)
{
    {
        // stock runs in its own scope, so this RawWallet is gone before Disconnect and the later
        // raw edit.
        RawWallet wallet = raw();
        GetParam().stock(*this, wallet);
    }
    m_layer.Disconnect();
    // Deleting pwd after Disconnect leaves the stocked wallet without a verifier.
    raw().exec("DELETE FROM MetaData WHERE Name = 'pwd'");
    const std::string before = FileBytes(m_walletPath);

    CDataLayer layer;
    EXPECT_EQ(layer.Connect(ToUtf16(m_walletPath).c_str()), GetParam().expected);
    // Only a refusal must report FailureDamaged and leave the bytes unchanged.
    if (GetParam().expected == CDataLayer::ConnectInvalidFile) {
        EXPECT_EQ(layer.GetLastFailure(), CDataLayer::FailureDamaged);
        EXPECT_EQ(FileBytes(m_walletPath), before);
    }
}

// A template of the wallet's own still opens as new. A category, a card, or even a value left
// after its card and category were deleted makes the wallet invalid.
const HeldWithoutVerifier kHeldWithoutVerifier[] = {
    {"Nothing", [](HeldWithoutVerifierTest&, RawWallet&) {}, CDataLayer::ConnectNoPassword},
    {"ATemplateOfItsOwn",
     [](HeldWithoutVerifierTest& wallet, RawWallet&) {
         CTemplate templ;
         templ.SetName(u"Locker");
         templ.GetFields()->AddField(new CField(1, 1, u"Combination", CField::FieldTypeDefault));
         EXPECT_EQ(wallet.layer().Save(&templ), 1);
     },
     CDataLayer::ConnectNoPassword},
    {"ACategory",
     [](HeldWithoutVerifierTest& wallet, RawWallet&) { wallet.addCategory(u"Business"); },
     CDataLayer::ConnectInvalidFile},
    {"ACardWithoutItsCategory",
     [](HeldWithoutVerifierTest& wallet, RawWallet& raw) {
         wallet.addCard(u"Bank", wallet.addCategory(u"Business"));
         // The raw delete bypasses the layer and leaves a card whose category is gone.
         raw.exec("DELETE FROM Category");
     },
     CDataLayer::ConnectInvalidFile},
    {"AValueLeftByADeletedCard",
     [](HeldWithoutVerifierTest& wallet, RawWallet& raw) {
         wallet.addCard(u"Bank", wallet.addCategory(u"Business"), {u"1234"});
         // Removes the card and category but leaves their CardData value behind.
         raw.exec("DELETE FROM Card; DELETE FROM Category");
     },
     CDataLayer::ConnectInvalidFile},
};

INSTANTIATE_TEST_SUITE_P(Connect, HeldWithoutVerifierTest,
                         ::testing::ValuesIn(kHeldWithoutVerifier),
                         [](const auto& test) { return std::string(test.param.name); });

// A trigger on each of the wallet's tables, and on a table of someone else's.
struct TriggerCase
{
    const char* name;
    const char* trigger;
    // ConnectInvalidFile for a trigger on a wallet table, ConnectOk for one on a table of another
    // program.
    CDataLayer::ConnectStatus expected;
};

class TriggerAtConnectTest : public ProtectedWalletTest,
                             public ::testing::WithParamInterface<TriggerCase>
{
};

// Any trigger on a wallet table makes Connect refuse with FailureDamaged. A trigger elsewhere
// connects with FailureNone. In both cases connectWithoutWriting checks that the file was not
// written.
TEST_P(TriggerAtConnectTest, AWalletWithATriggerIsDamaged)
{
    raw().exec(GetParam().trigger);
    CDataLayer::Failure failure = CDataLayer::FailureNone;
    EXPECT_EQ(connectWithoutWriting(failure), GetParam().expected);
    EXPECT_EQ(failure, GetParam().expected == CDataLayer::ConnectInvalidFile
                           ? CDataLayer::FailureDamaged
                           : CDataLayer::FailureNone);
}

// CategoryNamesReplaced names its table in lower case, so the check must match table names
// whatever their case, as SQLite does.
const TriggerCase kTriggersAtConnect[] = {
    {"ValuesDroppedAsInserted",
     "CREATE TRIGGER Drop_Values AFTER INSERT ON CardData BEGIN "
     "DELETE FROM CardData WHERE rowid = NEW.rowid; END",
     CDataLayer::ConnectInvalidFile},
    {"CardsDroppedAsInserted",
     "CREATE TRIGGER Drop_Cards AFTER INSERT ON Card BEGIN "
     "DELETE FROM Card WHERE id = NEW.id; END",
     CDataLayer::ConnectInvalidFile},
    {"CategoryNamesReplaced",
     "CREATE TRIGGER Blank_Categories AFTER UPDATE ON category BEGIN "
     "UPDATE Category SET Name = '(NULL)' WHERE id = NEW.id; END",
     CDataLayer::ConnectInvalidFile},
    {"FieldsKeptFromDeletion",
     "CREATE TRIGGER Keep_Fields BEFORE DELETE ON TemplateData BEGIN SELECT RAISE(IGNORE); END",
     CDataLayer::ConnectInvalidFile},
    {"TemplatesCopied",
     "CREATE TABLE Copies (Name TEXT); CREATE TRIGGER Copy_Templates AFTER INSERT ON Template "
     "BEGIN INSERT INTO Copies VALUES (NEW.Name); END",
     CDataLayer::ConnectInvalidFile},
    {"PasswordKept",
     "CREATE TRIGGER Keep_Password BEFORE UPDATE ON MetaData BEGIN SELECT RAISE(IGNORE); END",
     CDataLayer::ConnectInvalidFile},
    {"OnATableNotOfTheWallet",
     "CREATE TABLE Notes (Text TEXT); CREATE TRIGGER Notes_Only AFTER INSERT ON Notes BEGIN "
     "DELETE FROM Notes; END",
     CDataLayer::ConnectOk},
};

INSTANTIATE_TEST_SUITE_P(Connect, TriggerAtConnectTest, ::testing::ValuesIn(kTriggersAtConnect),
                         [](const auto& test) { return std::string(test.param.name); });

// Opened as the programs open a wallet, a wallet whose trigger drops every value as it is
// inserted never takes a save it does not keep.
TEST_F(ProtectedWalletTest, ASaveIsNeverDoneWhereATriggerDropsTheValues)
{
    // Every CardData insert is deleted again by the trigger, so a save that reports success while
    // losing its value can be told apart.
    raw().exec("CREATE TRIGGER Drop_Values AFTER INSERT ON CardData BEGIN "
               "DELETE FROM CardData WHERE rowid = NEW.rowid; END");
    const std::int64_t valuesBefore = raw().integer("SELECT count(*) FROM CardData");

    CDataLayer layer;
    // Connect, Authenticate and Save all run whatever the earlier steps returned, and each result
    // is checked only at the end.
    const CDataLayer::ConnectStatus status = layer.Connect(ToUtf16(m_walletPath).c_str());
    const int loggedIn = layer.Authenticate(kPassword);
    CCard card;
    card.SetName(u"New card");
    card.SetCategoryId(1);
    card.GetFields()->GetFieldById(1, 1)->SetValue(u"the value");
    const int saved = layer.Save(&card);
    layer.Disconnect();

    EXPECT_EQ(status, CDataLayer::ConnectInvalidFile);
    EXPECT_EQ(loggedIn, 0);
    // The message tells whether a wrongly reported save kept its value or lost it.
    EXPECT_EQ(saved, 0) << "reported saved with its value "
                        << (raw().integer("SELECT count(*) FROM CardData") > valuesBefore ? "stored"
                                                                                          : "lost");
    // The value count must not change: nothing reached CardData.
    EXPECT_EQ(raw().integer("SELECT count(*) FROM CardData"), valuesBefore);
}

} // namespace
} // namespace brennic::testing::damaged_wallet
