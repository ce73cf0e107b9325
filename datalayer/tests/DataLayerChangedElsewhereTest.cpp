// Two connections on one wallet: a connection never writes under a password that another
// one has replaced, and a change that read everything first notices writes made since.

#include "WalletFixture.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace brennic::testing {
namespace {

constexpr const char16_t* kOtherPassword = u"battery staple";

class ChangedElsewhereTest : public WalletTest
{
protected:
    void SetUp() override
    {
        WalletTest::SetUp();
        m_category = addCategory(u"Business");
        m_card = addCard(u"card", m_category, {u"value"});
        ASSERT_EQ(m_other.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectOk);
        ASSERT_EQ(m_other.Authenticate(kPassword), 1);
    }

    // Everything a write could change, to compare before and after a refused one.
    std::string walletContent()
    {
        RawWallet wallet = raw();
        return wallet.text("SELECT group_concat(x, '|') FROM ("
                           "SELECT id || Cat_Id || Name || Icon || IsFavorite AS x FROM Card "
                           "UNION ALL SELECT Card_Id || Field_Id || Value FROM CardData "
                           "UNION ALL SELECT id || Cat_Id || Name FROM Category "
                           "UNION ALL SELECT Id || Name FROM Template "
                           "UNION ALL SELECT Template_Id || id || Name FROM TemplateData "
                           "UNION ALL SELECT Name || Value FROM MetaData)");
    }

    CDataLayer m_other;
    long m_category = 0;
    long m_card = 0;
};

struct WriteCase
{
    const char* name;
    std::function<int(CDataLayer&, long category, long card)> write;
};

const WriteCase kWrites[] = {
    {"NewCard",
     [](CDataLayer& layer, long category, long) {
         CCard card;
         card.SetCategoryId(int(category));
         card.SetName(u"new");
         return layer.Save(&card);
     }},
    {"StoredCard",
     [](CDataLayer& layer, long category, long id) {
         CCard card;
         card.SetId(int(id));
         card.SetCategoryId(int(category));
         card.GetFields()->GetFieldById(1, 1)->SetValue(u"edited");
         return layer.Save(&card);
     }},
    {"NewCategory",
     [](CDataLayer& layer, long, long) {
         CCategory category;
         category.SetName(u"new");
         return layer.Save(&category);
     }},
    {"StoredCategory",
     [](CDataLayer& layer, long id, long) {
         CCategory category;
         category.SetId(int(id));
         category.SetName(u"renamed");
         return layer.Save(&category);
     }},
    {"Template",
     [](CDataLayer& layer, long, long) {
         CTemplate templ;
         templ.SetTemplateId(kBankTemplate);
         // Under a password changed elsewhere the load is refused too; the save must be.
         if (layer.Load(&templ, 0) != 1) {
             EXPECT_EQ(layer.GetLastFailure(), CDataLayer::FailureChangedElsewhere);
         }
         templ.SetName(u"renamed");
         return layer.Save(&templ);
     }},
    {"ImportedTemplate",
     [](CDataLayer& layer, long, long) {
         CTemplate templ;
         templ.SetTemplateId(u"{11111111-2222-3333-4444-555555555555}");
         return layer.InsertTemplate(&templ);
     }},
    {"DeleteCard", [](CDataLayer& layer, long, long id) { return layer.DeleteCard(int(id)); }},
    {"DeleteCategory",
     [](CDataLayer& layer, long id, long) { return layer.DeleteCategory(int(id)); }},
    {"DeleteTemplate",
     [](CDataLayer& layer, long, long) { return layer.DeleteTemplate(kBankTemplate); }},
    {"MoveCard",
     [](CDataLayer& layer, long category, long id) {
         CCard card;
         card.SetId(int(id));
         card.SetCategoryId(int(category) + 1000);
         return layer.UpdateCategoryId(&card);
     }},
    {"MoveCategory",
     [](CDataLayer& layer, long id, long) {
         CCategory category;
         category.SetId(int(id));
         category.SetCategoryId(77);
         return layer.UpdateCategoryId(&category);
     }},
    {"Favorite", [](CDataLayer& layer, long, long id) { return layer.MakeFavorite(int(id), 1); }},
    {"Password",
     [](CDataLayer& layer, long, long) {
         return layer.SetPassword(CDataLayer::PasswordAlphanumeric, u"third");
     }},
};

TEST_F(ChangedElsewhereTest, NoWriteUnderAPasswordChangedByAnotherConnection)
{
    for (const WriteCase& write : kWrites) {
        SCOPED_TRACE(write.name);
        ASSERT_EQ(m_other.SetPassword(CDataLayer::PasswordAlphanumeric, kOtherPassword), 1);
        const std::string before = walletContent();
        EXPECT_EQ(write.write(m_layer, m_category, m_card), 0);
        EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureChangedElsewhere);
        EXPECT_EQ(walletContent(), before);
        // The wallet is the other connection's still: its password opens it.
        EXPECT_EQ(m_other.Authenticate(kOtherPassword), 1);

        // Logged in again with the new password, the write goes through.
        ASSERT_EQ(m_layer.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectOk);
        ASSERT_EQ(m_layer.Authenticate(kOtherPassword), 1);
        EXPECT_EQ(write.write(m_layer, m_category, m_card), 1);
        EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureNone);

        // Back to the first password for the next case, from the first connection.
        ASSERT_EQ(m_layer.SetPassword(CDataLayer::PasswordAlphanumeric, kPassword), 1);
        ASSERT_EQ(m_other.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectOk);
        ASSERT_EQ(m_other.Authenticate(kPassword), 1);
        m_category = addCategory(u"Business");
        m_card = addCard(u"card", m_category, {u"value"});
    }
}

TEST_F(ChangedElsewhereTest, ChangeWatchRefusesTheWriteAfterAnotherConnectionWrote)
{
    ASSERT_EQ(m_layer.BeginChangeWatch(), 1);
    // Own writes and other connections' reads change nothing that is watched.
    addCategory(u"own");
    CCardList cards;
    ASSERT_EQ(m_other.Load(&cards, 0, 0), 1);
    addCategory(u"still own");

    ASSERT_EQ(m_other.MakeFavorite(int(m_card), 1), 1);
    CCategory category;
    category.SetName(u"after the other wrote");
    EXPECT_EQ(m_layer.Save(&category), 0);
    EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureChangedElsewhere);
    EXPECT_EQ(raw().integer("SELECT count(*) FROM Category WHERE id = " +
                            std::to_string(category.GetId())),
              0);

    m_layer.EndChangeWatch();
    EXPECT_EQ(m_layer.Save(&category), 1);
}

// A load digests the rows it reads as the check of a later save reads them, whatever form
// the numbers and texts are stored in: a card loaded from such rows saves, one changed since
// does not.
TEST_F(ChangedElsewhereTest, RowsOfEveryStoredFormSaveAfterTheirLoadUnlessChangedSince)
{
    const std::string category = std::to_string(m_category);
    raw().exec("INSERT INTO Card VALUES (200, " + category +
               ", NULL, NULL, -9223372036854775808, NULL, NULL, NULL, NULL, "
               "9223372036854775807);"
               "INSERT INTO Card VALUES (201, " +
               category +
               ", 'tmpl', 'QUJD', 1.5, '', '', '#000000', NULL, '12abc');"
               "INSERT INTO Card VALUES (202, " +
               category +
               ", NULL, '', x'41', NULL, NULL, 7, -3, x'30');"
               "INSERT INTO CardData VALUES (200, -2147483648, 'QUJD');"
               "INSERT INTO CardData VALUES (200, 2147483647, NULL);"
               "INSERT INTO CardData VALUES (201, 3, x'00');"
               "INSERT INTO CardData VALUES (202, 5, '');");
    CCardList cards;
    ASSERT_EQ(m_layer.Load(&cards, 0, int(m_category)), 1);
    ASSERT_EQ(cards.GetCount(), 4);
    EXPECT_EQ(m_layer.Save(cards.GetCard(1)), 1);
    EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureNone);

    CCard single;
    single.SetId(201);
    ASSERT_EQ(m_layer.Load(&single, 0), 1);
    EXPECT_EQ(m_layer.Save(&single), 1);
    EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureNone);

    ASSERT_EQ(m_other.MakeFavorite(202, 1), 1);
    EXPECT_EQ(m_layer.Save(cards.GetCard(3)), 0);
    EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureChangedElsewhere);
}

TEST_F(ChangedElsewhereTest, TransactionStartingAtFirstWriteHoldsNoLockUntilThen)
{
    const std::int64_t categories = raw().integer("SELECT count(*) FROM Category");
    {
        CTransaction transaction(m_layer, CTransaction::StartAtFirstWrite);
        ASSERT_EQ(transaction.IsActive(), 1);
        // Reads inside it keep no lock either: the other connection writes at once.
        CCardList cards;
        ASSERT_EQ(m_layer.Load(&cards, 0, 0), 1);
        EXPECT_EQ(m_other.MakeFavorite(int(m_card), 1), 1);

        // Its first write begins it; the rest joins it and is undone with it.
        addCategory(u"first");
        addCategory(u"second");
        EXPECT_EQ(transaction.IsActive(), 1);
        EXPECT_EQ(transaction.Rollback(), 1);
    }
    EXPECT_EQ(raw().integer("SELECT count(*) FROM Category"), categories);

    CTransaction unused(m_layer, CTransaction::StartAtFirstWrite);
    EXPECT_EQ(unused.Commit(), 1);
    CTransaction committed(m_layer, CTransaction::StartAtFirstWrite);
    addCategory(u"kept");
    EXPECT_EQ(committed.Commit(), 1);
    EXPECT_EQ(raw().integer("SELECT count(*) FROM Category"), categories + 1);
}

TEST_F(ChangedElsewhereTest, WatchedTransactionStartingAtFirstWriteChecksWhenItBegins)
{
    ASSERT_EQ(m_layer.BeginChangeWatch(), 1);
    CTransaction transaction(m_layer, CTransaction::StartAtFirstWrite);
    ASSERT_EQ(m_other.MakeFavorite(int(m_card), 1), 1);
    CCategory category;
    EXPECT_EQ(m_layer.Save(&category), 0);
    EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureChangedElsewhere);
    EXPECT_EQ(transaction.IsActive(), 0);
}

// What another program may do to a card's rows right after this connection saved it.
struct RowChange
{
    const char* name;
    // %1 stands for the card's identifier.
    const char* sql;
};

const RowChange kCardRowChanges[] = {
    {"Name", "UPDATE Card SET Name = Name || 'x' WHERE id = %1"},
    {"Favorite", "UPDATE Card SET IsFavorite = 1 WHERE id = %1"},
    {"ValueRewritten", "UPDATE CardData SET Value = Value || 'x' WHERE Card_Id = %1 "
                       "AND Field_Id = 1"},
    {"ValueAdded", "INSERT INTO CardData (Card_Id, Field_Id, Value) VALUES (%1, 9, '(NULL)')"},
    {"ValueRemoved", "DELETE FROM CardData WHERE Card_Id = %1 AND Field_Id = 2"},
    {"ValuesReordered", "UPDATE CardData SET rowid = -rowid WHERE Card_Id = %1 AND Field_Id = 2"},
};

std::string WithCard(const char* sql, long card)
{
    std::string text = sql;
    for (std::size_t at; (at = text.find("%1")) != std::string::npos;) {
        text.replace(at, 2, std::to_string(card));
    }
    return text;
}

// Each save remembers what it stored: the next save goes through, unless another program
// changed the card in between. Both ways of storing values are taken: rewriting them where
// they lie (the same fields) and writing them anew (a field more).
TEST_F(ChangedElsewhereTest, ACardChangedAfterOurSaveIsRefusedOnOurNextSave)
{
    for (const bool fieldAdded : {false, true}) {
        for (const RowChange& change : kCardRowChanges) {
            SCOPED_TRACE(std::string(change.name) + (fieldAdded ? " after a field added" : ""));
            const long id = addCard(u"card", m_category, {u"one", u"two"});
            CCard card;
            card.SetId(int(id));
            ASSERT_EQ(m_layer.Load(&card, 0), 1);
            card.SetName(u"saved");
            card.GetFields()->GetFieldById(1, 0)->SetValue(u"first");
            if (fieldAdded) {
                card.GetFields()->GetFieldById(3, 1)->SetValue(u"third");
            }
            ASSERT_EQ(m_layer.Save(&card), 1);
            ASSERT_EQ(m_layer.Save(&card), 1);

            raw().exec(WithCard(change.sql, id));
            const std::string before = walletContent();
            card.SetName(u"over the other's change");
            EXPECT_EQ(m_layer.Save(&card), 0);
            EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureChangedElsewhere);
            EXPECT_EQ(walletContent(), before);
        }
    }
}

// A wallet whose card tables store something else than what a save binds: a save must
// learn what they hold by reading them, or its next save would be taken for a change made
// elsewhere.
struct StoringSchema
{
    const char* name;
    const char* sql;
    // The icon path the card is saved with.
    const char16_t* iconPath;
};

void PrintTo(const StoringSchema& schema, std::ostream* out)
{
    *out << schema.name;
}

// The template wallet's card table, with the icon path declared as given.
std::string CardTableWith(const std::string& iconColumn)
{
    return "CREATE TABLE CardNew (id INTEGER PRIMARY KEY, Cat_Id INTEGER, Template TEXT, "
           "Name TEXT, Icon INTEGER, " +
           iconColumn +
           ", Notes TEXT, TextColor TEXT, BackColor TEXT, IsFavorite INTEGER NOT NULL DEFAULT 0);"
           "INSERT INTO CardNew SELECT id, Cat_Id, Template, Name, Icon, IconPath, Notes, "
           "TextColor, BackColor, IsFavorite FROM Card; DROP TABLE Card; "
           "ALTER TABLE CardNew RENAME TO Card; CREATE INDEX Card_Category ON Card (Cat_Id);";
}

const std::string kIconPathAsNumber = CardTableWith("IconPath NUMERIC");
const std::string kIconPathAsReal = CardTableWith("IconPath REAL");

const StoringSchema kStoringSchemas[] = {
    {"TriggerOnCard",
     "CREATE TRIGGER stamp AFTER UPDATE ON Card BEGIN "
     "UPDATE Card SET IconPath = 'stamped' WHERE id = NEW.id; END",
     u"plain.ico"},
    {"TriggerOnValues",
     "CREATE TRIGGER stamp AFTER UPDATE ON CardData BEGIN "
     "UPDATE CardData SET Field_Id = Field_Id + 100 WHERE rowid = NEW.rowid; END",
     u"plain.ico"},
    {"TriggerAddingAValue",
     "CREATE TRIGGER stamp AFTER INSERT ON CardData WHEN NEW.Field_Id = 1 BEGIN "
     "INSERT INTO CardData (Card_Id, Field_Id, Value) VALUES (NEW.Card_Id, 50, 'x'); END",
     u"plain.ico"},
    {"TextStoredAsNumber", kIconPathAsNumber.c_str(), u"1e2"},
    {"IntegerStoredAsReal",
     "CREATE TABLE CardDataNew (Card_Id INTEGER, Field_Id REAL, Value TEXT);"
     "INSERT INTO CardDataNew SELECT * FROM CardData; DROP TABLE CardData;"
     "ALTER TABLE CardDataNew RENAME TO CardData;"
     "CREATE INDEX CardData_Card ON CardData (Card_Id);",
     u"plain.ico"},
    {"TextStoredAsReal", kIconPathAsReal.c_str(), u"7"},
};

class StoringSchemaTest : public ChangedElsewhereTest,
                          public ::testing::WithParamInterface<StoringSchema>
{
};

TEST_P(StoringSchemaTest, OurNextSaveGoesThroughAndNothingIsLost)
{
    // Found once under the template wallet's tables, then the tables change.
    CCard card;
    card.SetId(int(m_card));
    ASSERT_EQ(m_layer.Load(&card, 0), 1);
    ASSERT_EQ(m_layer.Save(&card), 1);
    raw().exec(GetParam().sql);
    ASSERT_EQ(m_layer.Load(&card, 0), 1);

    // A new card, a card with the same fields, a card with a field more: each saved twice.
    card.SetIconPath(GetParam().iconPath);
    CCard added;
    added.SetCategoryId(int(m_category));
    added.SetName(u"added");
    added.SetIconPath(GetParam().iconPath);
    added.GetFields()->GetFieldById(1, 1)->SetValue(u"one");
    for (CCard* saved : {&added, &card, &card}) {
        ASSERT_EQ(m_layer.Save(saved), 1);
        EXPECT_EQ(m_layer.Save(saved), 1);
        EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureNone);
        saved->GetFields()->GetFieldById(2, 1)->SetValue(u"two");
    }
    ASSERT_EQ(m_layer.Load(&card, 0), 1);
    card.SetName(u"after a load");
    EXPECT_EQ(m_layer.Save(&card), 1);
    EXPECT_EQ(m_layer.Save(&card), 1);

    CCard readBack;
    readBack.SetId(int(m_card));
    ASSERT_EQ(m_other.Load(&readBack, 0), 1);
    EXPECT_EQ(std::u16string(readBack.GetName()), u"after a load");
    // Under whichever field the file's triggers put it.
    std::vector<std::u16string> values;
    for (int index = 0; index < readBack.GetFields()->GetCount(); ++index) {
        const char16_t* value = readBack.GetFields()->GetFieldByIndex(index)->GetValue();
        values.emplace_back(value != nullptr ? value : u"");
    }
    EXPECT_NE(std::find(values.begin(), values.end(), u"two"), values.end());
}

std::string SchemaName(const ::testing::TestParamInfo<StoringSchema>& schema)
{
    return schema.param.name;
}

INSTANTIATE_TEST_SUITE_P(Card, StoringSchemaTest, ::testing::ValuesIn(kStoringSchemas), SchemaName);

} // namespace
} // namespace brennic::testing
