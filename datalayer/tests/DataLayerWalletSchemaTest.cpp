// Wallets whose tables are not the ones the format defines: conflict clauses that make a
// constraint ignore or replace rows, a MetaData without its unique key, triggers. Such a file
// is refused as damaged when it is opened, and when another program makes one of the open
// wallet, before the next write; files whose tables merely differ in ways a save does not
// rely on still open.

#include "WalletFixture.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <sqlite3.h>
#include <string>

namespace brennic::testing::wallet_schema {
namespace {

// Template id given to every card SetUp adds and to the card SaveNewCard builds; the tests only
// pass the text along and never parse it.
constexpr const char16_t* kCreditCard = u"{E351EDB7-95CD-4AB9-889C-25222494640A}";

// Reads the whole file as raw bytes, so comparing two reads catches any change to the file, not
// only changes to rows.
std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The template wallet's declaration of each table, with the index it makes for it.
struct TableDeclaration
{
    // Table name, matched exactly and case-sensitively by Redeclare and Declared.
    const char* table;
    // Column list as it goes inside CREATE TABLE's parentheses; Declared edits this text.
    const char* columns;
    // Complete CREATE INDEX statement that Redeclare appends last, or an empty text for a table
    // without an index, which leaves the SQL ending after DROP TABLE Former.
    const char* index;
};

// Lookup is by name only, so the order of the entries does not matter. MetaData's Value column has
// no declared type, and any replacement text must keep it as the second column.
const TableDeclaration kDeclarations[] = {
    {"Card",
     "id INTEGER PRIMARY KEY, Cat_Id INTEGER, Template TEXT, Name TEXT, Icon INTEGER, "
     "IconPath TEXT, Notes TEXT, TextColor TEXT, BackColor TEXT, IsFavorite INTEGER NOT NULL "
     "DEFAULT 0",
     "CREATE INDEX Card_Category ON Card (Cat_Id)"},
    {"CardData", "Card_Id INTEGER, Field_Id INTEGER, Value TEXT",
     "CREATE INDEX CardData_Card ON CardData (Card_Id)"},
    {"Category",
     "id INTEGER PRIMARY KEY, Cat_Id INTEGER, Template TEXT, Name TEXT, Icon INTEGER, "
     "IconPath TEXT",
     ""},
    {"Template", "Id TEXT, Name TEXT, Icon INTEGER, IconPath TEXT", ""},
    {"TemplateData", "id INTEGER, Template_Id TEXT, FieldOrder INTEGER, Name TEXT, Type INTEGER",
     "CREATE INDEX TemplateData_Template ON TemplateData (Template_Id)"},
    {"MetaData", "Name TEXT PRIMARY KEY, Value", ""},
};

// SQL that declares table anew as declaration, keeping its rows and its index.
std::string Redeclare(const std::string& table, const std::string& declaration)
{
    // Renames the live table to Former, creates the new declaration, copies the rows and drops
    // Former. Rows are copied with SELECT *, which matches columns by position, so a new
    // declaration must keep the same columns in the same order. The index moves with the renamed
    // table and is dropped with Former, so it is created again only after the drop.
    for (const TableDeclaration& known : kDeclarations) {
        if (table == known.table) {
            return "ALTER TABLE " + table + " RENAME TO Former; " + declaration + "; INSERT INTO " +
                   table + " SELECT * FROM Former; DROP TABLE Former; " + known.index;
        }
    }
    // An unknown table records a failure naming it and yields empty SQL.
    ADD_FAILURE() << table;
    return "";
}

// The table's declaration as the template wallet has it, with one text replaced.
std::string Declared(const std::string& table, const std::string& from, const std::string& to)
{
    // Replaces only the first occurrence of from. For example, Declared("Template", "Id TEXT", "Id
    // TEXT PRIMARY KEY ON CONFLICT REPLACE") gives "ALTER TABLE Template RENAME TO Former; CREATE
    // TABLE Template (Id TEXT PRIMARY KEY ON CONFLICT REPLACE, Name TEXT, Icon INTEGER, IconPath
    // TEXT); INSERT INTO Template SELECT * FROM Former; DROP TABLE Former; ".
    for (const TableDeclaration& known : kDeclarations) {
        if (table == known.table) {
            std::string columns = known.columns;
            const std::size_t at = columns.find(from);
            // If the text is not found, a failure is recorded and the table is declared again
            // exactly as it was made.
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) {
                columns.replace(at, from.size(), to);
            }
            return Redeclare(table, "CREATE TABLE " + table + " (" + columns + ")");
        }
    }
    ADD_FAILURE() << table;
    return "";
}

// A wallet with a password, two categories and cards with values, closed.
class SchemaTest : public WalletTest
{
protected:
    // Builds the wallet through the fixture's own layer: three cards, Card 1 to Card 3, all in
    // Business, each with the values one, two and three. Home is left empty.
    void SetUp() override
    {
        WalletTest::SetUp();
        m_business = addCategory(u"Business");
        m_home = addCategory(u"Home");
        for (int card = 1; card <= 3; ++card) {
            // char16_t(u'0' + card) gives a single digit, so this naming holds only while the loop
            // stays below 10.
            addCard((u"Card " + std::u16string(1, char16_t(u'0' + card))).c_str(), m_business,
                    {u"one", u"two", u"three"}, kCreditCard);
        }
        // Closed here, so each test can change the tables through raw() before any connection
        // reads them.
        m_layer.Disconnect();
    }

    // Everything a write could change.
    std::string walletContent()
    {
        // Joins the rows of all six tables into one text separated by '|', so a before/after
        // comparison shows any row that a write added, removed or changed in these columns.
        return raw().text("SELECT group_concat(x, '|') FROM ("
                          "SELECT id || Cat_Id || Name || Notes || IsFavorite AS x FROM Card "
                          "UNION ALL SELECT Card_Id || Field_Id || Value FROM CardData "
                          "UNION ALL SELECT id || Cat_Id || Name FROM Category "
                          "UNION ALL SELECT Id || Name FROM Template "
                          "UNION ALL SELECT Template_Id || id || Name FROM TemplateData "
                          "UNION ALL SELECT Name || Value FROM MetaData)");
    }

    // Id from addCategory of the category that holds the three cards; SchemaChangedWhileOpenTest
    // files its new card here.
    long m_business = 0;
    // Id from addCategory of the empty category; the accepted connect cases save their new card
    // here.
    long m_home = 0;
};

// One change to the tables, made before connecting, and whether Connect must refuse the result.
struct SchemaCase
{
    // Also becomes the test name suffix at instantiation, so it must contain only letters, digits
    // and underscores.
    const char* name;
    // Called only inside the test body, so any failure that Declared records is reported against
    // that case.
    std::function<std::string()> sql;
    bool refused;
};

// Found by googletest through argument-dependent lookup, so failure messages print the case name
// instead of the raw bytes of the struct.
void PrintTo(const SchemaCase& schema, std::ostream* out)
{
    *out << schema.name;
}

class SchemaAtConnectTest : public SchemaTest, public ::testing::WithParamInterface<SchemaCase>
{
};

TEST_P(SchemaAtConnectTest, IsRefusedAsDamagedBeforeAnythingIsWrittenOrOpensAndWrites)
{
    // The TemplateWalletAsMade case runs empty SQL and leaves the wallet as made.
    raw().exec(GetParam().sql());
    // The byte snapshot is taken before Connect, so the refused branch can show that refusing
    // wrote nothing at all to the file.
    const std::string before = FileBytes(m_walletPath);

    CDataLayer layer;
    const CDataLayer::ConnectStatus status = layer.Connect(ToUtf16(m_walletPath).c_str());
    if (GetParam().refused) {
        EXPECT_EQ(status, CDataLayer::ConnectInvalidFile);
        EXPECT_EQ(layer.GetLastFailure(), CDataLayer::FailureDamaged);
        EXPECT_EQ(layer.IsConnected(), 0);
        // A refused layer holds no connection, so even a write that needs no authentication must
        // fail.
        EXPECT_EQ(layer.SetPassword(CDataLayer::PasswordAlphanumeric, u"stranger"), 0);
        EXPECT_EQ(FileBytes(m_walletPath), before) << "connecting wrote to the wallet";
        return;
    }
    ASSERT_EQ(status, CDataLayer::ConnectOk);
    ASSERT_EQ(layer.Authenticate(kPassword), 1);
    CCard card;
    card.SetName(u"Card 4");
    card.SetCategoryId(int(m_home));
    // GetFieldById with 1 creates field 1 on this card, which starts with no fields.
    card.GetFields()->GetFieldById(1, 1)->SetValue(u"four");
    EXPECT_EQ(layer.Save(&card), 1);
    EXPECT_EQ(layer.SetPassword(CDataLayer::PasswordAlphanumeric, u"changed"), 1);
    // After the password change, each key must be present exactly once. A table that lost the key
    // write would count 0 here, and one that added a second row would count 2.
    EXPECT_EQ(raw().integer("SELECT count(*) FROM MetaData WHERE Name = 'pwd'"), 1);
    EXPECT_EQ(raw().integer("SELECT count(*) FROM MetaData WHERE Name = 'pwdType'"), 1);
}

// IGNORE and REPLACE clauses on the card tables are refused, while ABORT and FAIL are accepted,
// because those make the statement fail and report it. MetaData with ON CONFLICT ROLLBACK has a
// test of its own further down.
const SchemaCase kSchemas[] = {
    {"TemplateWalletAsMade", [] { return std::string(); }, false},
    // Refused: a constraint of the card tables that drops or overwrites rows.
    {"CardNameUniqueIgnore",
     [] { return Declared("Card", "Name TEXT", "Name TEXT UNIQUE ON CONFLICT IGNORE"); }, true},
    {"CardNameUniqueReplace",
     [] { return Declared("Card", "Name TEXT", "Name TEXT UNIQUE ON CONFLICT REPLACE"); }, true},
    {"CardKeyReplace",
     [] {
         // id is the rowid alias, so REPLACE here would overwrite a card that has the same id.
         return Declared("Card", "id INTEGER PRIMARY KEY",
                         "id INTEGER PRIMARY KEY ON CONFLICT REPLACE");
     },
     true},
    {"CardCategoryNotNullIgnore",
     [] {
         // In SQLite, IGNORE on NOT NULL silently drops a row that carries NULL.
         return Declared("Card", "Cat_Id INTEGER", "Cat_Id INTEGER NOT NULL ON CONFLICT IGNORE");
     },
     true},
    {"CardFavouriteNotNullReplace",
     [] {
         // The text "NOT NULL DEFAULT 0" occurs only on IsFavorite. In SQLite, REPLACE on NOT NULL
         // stores the column default in place of a NULL.
         return Declared("Card", "NOT NULL DEFAULT 0", "NOT NULL ON CONFLICT REPLACE DEFAULT 0");
     },
     true},
    {"ValueUniqueReplace",
     [] { return Declared("CardData", "Value TEXT", "Value TEXT UNIQUE ON CONFLICT REPLACE"); },
     true},
    {"ValueKeyReplace",
     [] {
         // The last column is replaced so that the table constraint follows every column, as
         // SQLite's grammar requires.
         return Declared("CardData", "Value TEXT",
                         "Value TEXT, UNIQUE (Card_Id, Field_Id) ON CONFLICT REPLACE");
     },
     true},
    {"ValueKeyIgnoreInLowerCase",
     [] {
         // The same key in lower case, so the check of the tables must not depend on letter case.
         return Declared("CardData", "Value TEXT",
                         "Value TEXT, unique (card_id, field_id) on conflict ignore");
     },
     true},
    {"CategoryNameUniqueReplace",
     [] { return Declared("Category", "Name TEXT", "Name TEXT UNIQUE ON CONFLICT REPLACE"); },
     true},
    {"CategoryNameNotNullReplace",
     [] {
         // With REPLACE, a NULL name would be stored as the default text.
         return Declared("Category", "Name TEXT",
                         "Name TEXT NOT NULL ON CONFLICT REPLACE DEFAULT '(NULL)'");
     },
     true},
    {"TemplateKeyReplace",
     [] { return Declared("Template", "Id TEXT", "Id TEXT PRIMARY KEY ON CONFLICT REPLACE"); },
     true},
    {"FieldKeyIgnore",
     [] {
         // A composite key placed after the last column; IGNORE would drop a field definition that
         // repeats a key.
         return Declared("TemplateData", "Type INTEGER",
                         "Type INTEGER, PRIMARY KEY (Template_Id, id) ON CONFLICT IGNORE");
     },
     true},
    {"ClauseBetweenComments",
     [] {
         // The clause is split by a block comment and by a line comment that ends at the newline,
         // so the check must read past SQL comments between keywords.
         return Declared("Card", "Name TEXT",
                         "Name TEXT /* a name */ UNIQUE -- once\n ON CONFLICT REPLACE");
     },
     true},
    // Refused: a MetaData whose key write could lose the value or leave a key twice.
    {"MetaDataKeyIgnore",
     [] {
         // The conflict here comes from a second write under the same Name; IGNORE would keep the
         // old value without failing.
         return Declared("MetaData", "Name TEXT PRIMARY KEY",
                         "Name TEXT PRIMARY KEY ON CONFLICT IGNORE");
     },
     true},
    {"MetaDataUniqueIgnore",
     [] {
         // Both columns are replaced together so that the table constraint comes last; the two
         // columns stay in their original order for the row copy.
         return Declared("MetaData", "Name TEXT PRIMARY KEY, Value",
                         "Name TEXT, Value, UNIQUE (Name) ON CONFLICT IGNORE");
     },
     true},
    {"MetaDataWithoutKey",
     [] { return Declared("MetaData", "Name TEXT PRIMARY KEY", "Name TEXT"); }, true},
    {"MetaDataKeyOfNameAndValue",
     [] {
         // A key on both columns lets the same Name hold two rows, one for each distinct Value.
         return Declared("MetaData", "Name TEXT PRIMARY KEY, Value",
                         "Name TEXT, Value, PRIMARY KEY (Name, Value)");
     },
     true},
    {"MetaDataUniqueOnlyInPart",
     [] {
         // The unique index excludes 'pwd', so that one key could occur twice.
         return Declared("MetaData", "Name TEXT PRIMARY KEY", "Name TEXT") +
                "; CREATE UNIQUE INDEX MetaData_Name ON MetaData (Name) WHERE Name <> 'pwd'";
     },
     true},
    // Accepted: what a key write, or a save that fails and says so, still gets right.
    {"MetaDataKeyReplace",
     [] {
         // REPLACE on the Name key still leaves a single row per name, holding the newest value.
         return Declared("MetaData", "Name TEXT PRIMARY KEY",
                         "Name TEXT PRIMARY KEY ON CONFLICT REPLACE");
     },
     false},
    {"MetaDataKeyAsUniqueIndex",
     [] {
         // A full unique index on Name holds the same rule as the primary key it replaces.
         return Declared("MetaData", "Name TEXT PRIMARY KEY", "Name TEXT") +
                "; CREATE UNIQUE INDEX MetaData_Name ON MetaData (Name)";
     },
     false},
    {"CardNameUniqueAbort",
     [] { return Declared("Card", "Name TEXT", "Name TEXT UNIQUE ON CONFLICT ABORT"); }, false},
    {"ValueKeyFail",
     [] {
         // FAIL stops the statement and reports it, which is the "fails and says so" case.
         return Declared("CardData", "Value TEXT",
                         "Value TEXT, UNIQUE (Card_Id, Field_Id) ON CONFLICT FAIL");
     },
     false},
    {"ClauseOnlyInATextAndAComment",
     [] {
         // The clause words appear only inside a string literal and a comment, so a check that
         // matched raw text would refuse this file wrongly.
         return Declared("Card", "IconPath TEXT",
                         "IconPath TEXT DEFAULT 'ON CONFLICT REPLACE' /* ON CONFLICT IGNORE */");
     },
     false},
    {"ClauseOnATableOfSomeoneElse",
     [] { return std::string("CREATE TABLE Notes (Text TEXT UNIQUE ON CONFLICT REPLACE)"); },
     false},
};

// Each case's name becomes its test name, for example
// Connect/SchemaAtConnectTest.CardKeyReplace/....
INSTANTIATE_TEST_SUITE_P(Connect, SchemaAtConnectTest, ::testing::ValuesIn(kSchemas),
                         [](const auto& test) { return std::string(test.param.name); });

// What another program may make of the tables while this connection has the wallet open, and
// the write this connection tries next.
struct ChangeWhileOpen
{
    // Becomes the test name suffix, so it must contain only letters, digits and underscores.
    const char* name;
    // Run through raw() while the layer keeps its own connection to the same file open.
    std::function<std::string()> sql;
    // Receives the open layer and m_business and returns the layer call's 1 or 0.
    std::function<int(CDataLayer&, long category)> write;
    // True when the write must return 0, report FailureDamaged and leave walletContent unchanged.
    bool refused;
};

void PrintTo(const ChangeWhileOpen& change, std::ostream* out)
{
    *out << change.name;
}

// A new card with three values.
int SaveNewCard(CDataLayer& layer, long category)
{
    // A card with notes, template kCreditCard and fields 1 to 3, each created by the lookup and
    // given the same text.
    CCard card;
    card.SetName(u"New card");
    card.SetNotes(u"new notes");
    card.SetCategoryId(int(category));
    card.SetTemplateId(kCreditCard);
    for (int field = 1; field <= 3; ++field) {
        card.GetFields()->GetFieldById(field, 1)->SetValue(u"new value");
    }
    return layer.Save(&card);
}

// The first card, loaded and given ten values.
int SaveEditedCard(CDataLayer& layer, long)
{
    // Loads card 1 from SetUp. Fields 1 to 3 already hold values from there, and 4 to 10 are
    // created by the lookup with 1.
    CCard card;
    card.SetId(1);
    // EXPECT rather than ASSERT: a failed load is reported, and the save still runs and is judged.
    EXPECT_EQ(layer.Load(&card, 0), 1);
    for (int field = 1; field <= 10; ++field) {
        card.GetFields()->GetFieldById(field, 1)->SetValue(u"edited value");
    }
    return layer.Save(&card);
}

int SetNewPassword(CDataLayer& layer, long)
{
    // A MetaData key write, used for the MetaData case.
    return layer.SetPassword(CDataLayer::PasswordAlphanumeric, u"a new password");
}

class SchemaChangedWhileOpenTest : public SchemaTest,
                                   public ::testing::WithParamInterface<ChangeWhileOpen>
{
};

TEST_P(SchemaChangedWhileOpenTest, TheNextWriteChecksTheTablesAgain)
{
    // The fixture's layer is reopened and stays connected while raw() alters the tables under it.
    ASSERT_EQ(m_layer.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectOk);
    ASSERT_EQ(m_layer.Authenticate(kPassword), 1);
    // Checked once already by a write.
    ASSERT_EQ(m_layer.MakeFavorite(1, 1), 1);
    raw().exec(GetParam().sql());
    // Snapshot taken after the change but before the write, so only rows the write touched can
    // differ.
    const std::string before = walletContent();

    const int written = GetParam().write(m_layer, m_business);

    if (GetParam().refused) {
        // Prints the content after the write, so a write wrongly accepted shows what it left in
        // the tables.
        EXPECT_EQ(written, 0) << "reported done over " << walletContent();
        EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureDamaged);
        EXPECT_EQ(walletContent(), before);
    } else {
        EXPECT_EQ(written, 1);
        EXPECT_EQ(m_layer.GetLastFailure(), CDataLayer::FailureNone);
    }
}

// Each refused entry makes the write change rows other than the ones it asks for, or drops the
// MetaData key. The last two, an unrelated table and one more plain index, change nothing the
// write depends on.
const ChangeWhileOpen kChangesWhileOpen[] = {
    {"NewValuesDeleted",
     [] {
         // Deletes every value of the card right after each insert of one of its values.
         return std::string("CREATE TRIGGER Drop_Values AFTER INSERT ON CardData BEGIN "
                            "DELETE FROM CardData WHERE Card_Id = NEW.Card_Id; END");
     },
     SaveNewCard, true},
    {"EditedValuesNulled",
     [] {
         // Two triggers: any value inserted or updated is overwritten with the text '(NULL)'.
         return std::string("CREATE TRIGGER Null_New AFTER INSERT ON CardData BEGIN "
                            "UPDATE CardData SET Value = '(NULL)' WHERE rowid = NEW.rowid; END;"
                            "CREATE TRIGGER Null_Changed AFTER UPDATE ON CardData BEGIN "
                            "UPDATE CardData SET Value = '(NULL)' WHERE rowid = NEW.rowid; END");
     },
     SaveEditedCard, true},
    {"NewNotesCopiedToEveryCard",
     [] {
         // Fires only on updates that name Notes, and then copies the notes to every other card.
         return std::string("CREATE TRIGGER Copy_Notes AFTER UPDATE OF Notes ON Card BEGIN "
                            "UPDATE Card SET Notes = NEW.Notes WHERE id <> NEW.id; END");
     },
     SaveNewCard, true},
    {"ValuesReplacingEachOther",
     [] { return Declared("CardData", "Value TEXT", "Value TEXT UNIQUE ON CONFLICT REPLACE"); },
     SaveNewCard, true},
    {"MetaDataKeyDropped",
     [] { return Declared("MetaData", "Name TEXT PRIMARY KEY", "Name TEXT"); }, SetNewPassword,
     true},
    {"IconPathStamped",
     [] {
         // Fires on any update of a card and overwrites its IconPath.
         return std::string("CREATE TRIGGER Stamp AFTER UPDATE ON Card BEGIN "
                            "UPDATE Card SET IconPath = 'stamped' WHERE id = NEW.id; END");
     },
     SaveEditedCard, true},
    {"FieldsMovedAsWritten",
     [] {
         // Moves each updated value 100 field ids higher.
         return std::string("CREATE TRIGGER Move AFTER UPDATE ON CardData BEGIN "
                            "UPDATE CardData SET Field_Id = Field_Id + 100 WHERE rowid = "
                            "NEW.rowid; END");
     },
     SaveEditedCard, true},
    {"AValueAddedToEach",
     [] {
         // The WHEN clause limits it to inserts of field 1, which adds one extra value under field
         // 50.
         return std::string(
             "CREATE TRIGGER Add_Value AFTER INSERT ON CardData WHEN NEW.Field_Id = 1 "
             "BEGIN INSERT INTO CardData (Card_Id, Field_Id, Value) VALUES "
             "(NEW.Card_Id, 50, 'x'); END");
     },
     SaveNewCard, true},
    {"ATableOfSomeoneElse",
     [] { return std::string("CREATE TABLE Notes (Text TEXT UNIQUE ON CONFLICT REPLACE)"); },
     SaveNewCard, false},
    {"AnIndexMore", [] { return std::string("CREATE INDEX Card_Name ON Card (Name)"); },
     SaveEditedCard, false},
};

// Each entry's name becomes its test name under the Write prefix.
INSTANTIATE_TEST_SUITE_P(Write, SchemaChangedWhileOpenTest, ::testing::ValuesIn(kChangesWhileOpen),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(SchemaTest, AnInsertThatChangedNoRowIsNeverTakenForDone)
{
    // A conflict clause no check of the file sees: on a table the connection holds itself.
    CDataLayer layer;
    // Captured inside the block below and used afterwards as the layer's own sqlite3 handle.
    sqlite3* connection = nullptr;
    {
        // The watch lives only around Connect, so the handle it gives can be taken as the one that
        // Connect opened.
        const testsupport::EngineConnectionWatch watch;
        ASSERT_EQ(layer.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectOk);
        connection = static_cast<sqlite3*>(watch.Last());
    }
    ASSERT_EQ(layer.Authenticate(kPassword), 1);
    // In SQLite, a TEMP table shadows the main table of the same name on this connection only. The
    // layer's writes then reach this table, while the wallet file's tables stay as made.
    ASSERT_EQ(sqlite3_exec(connection,
                           "CREATE TEMP TABLE Category (id INTEGER PRIMARY KEY, Cat_Id INTEGER, "
                           "Template TEXT, Name TEXT UNIQUE ON CONFLICT IGNORE, Icon INTEGER, "
                           "IconPath TEXT)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    CCategory first;
    first.SetName(u"Travel");
    ASSERT_EQ(layer.Save(&first), 1);

    // Equal names encrypt equally: the insert is ignored.
    CCategory second;
    second.SetName(u"Travel");
    // An ignored insert leaves the connection's last inserted rowid at the first category's id, so
    // Save must see that no row changed and return 0.
    EXPECT_EQ(layer.Save(&second), 0);
    EXPECT_EQ(second.GetId(), 0) << "took the id of the category saved before";
}

// A key write tries an insert first: where a conflict clause rolls back the whole transaction,
// the password is not half changed.
TEST_F(SchemaTest, AKeyWriteWhoseTransactionAConflictRolledBackChangesNothing)
{
    // With ROLLBACK, a key conflict in SQLite ends the whole transaction, not just the statement.
    raw().exec(Declared("MetaData", "Name TEXT PRIMARY KEY",
                        "Name TEXT PRIMARY KEY ON CONFLICT ROLLBACK"));
    const std::string before = walletContent();
    CDataLayer layer;
    ASSERT_EQ(layer.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectOk);
    ASSERT_EQ(layer.Authenticate(kPassword), 1);
    {
        // SetPassword runs inside the outer transaction that CTransaction holds for this block, so
        // the rollback covers everything done in it.
        CTransaction change(layer);
        EXPECT_EQ(layer.SetPassword(CDataLayer::PasswordNumeric, u"24680"), 0);
    }
    layer.Disconnect();
    EXPECT_EQ(walletContent(), before);
    // Reconnecting and signing in with the old password shows the stored verifier was not touched.
    ASSERT_EQ(layer.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectOk);
    EXPECT_EQ(layer.Authenticate(kPassword), 1);
}

// The verifier: read and compared only when it is one a password can have.
TEST_F(SchemaTest, AVerifierLongerThanAnyDigestIsDamageAndNeverAWrongPassword)
{
    // Two texts of different length are written into the pwd row in turn. Each one must make
    // Connect report damage instead of leaving Authenticate to reject every password.
    for (const std::string& verifier :
         {std::string("AQIDBAUGBwgJCgsMDQ4PEBESExQV"), std::string("AQIDBAUGBwgJCgsMDQ4PEBES")}) {
        SCOPED_TRACE(verifier);
        raw().exec("UPDATE MetaData SET Value = '" + verifier + "' WHERE Name = 'pwd'");
        CDataLayer layer;
        EXPECT_EQ(layer.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectInvalidFile);
        EXPECT_EQ(layer.GetLastFailure(), CDataLayer::FailureDamaged);
    }
}

TEST_F(SchemaTest, OnlyAReadableVerifierThatDiffersIsAWrongPassword)
{
    // Connects without authenticating, as the refused verifiers were tried at Connect.
    CDataLayer layer;
    ASSERT_EQ(layer.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectOk);
    // A readable verifier that does not match is a wrong password, not damage, so the last failure
    // stays FailureNone.
    EXPECT_EQ(layer.Authenticate(u"mistyped"), 0);
    EXPECT_EQ(layer.GetLastFailure(), CDataLayer::FailureNone);
    // A failed attempt does not lock the layer; the right password still works afterwards.
    EXPECT_EQ(layer.Authenticate(kPassword), 1);
}

} // namespace
} // namespace brennic::testing::wallet_schema
