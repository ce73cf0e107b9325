// Damaged wallets, made in code from a stocked one: cut at every page, every page zeroed,
// changed schemas, mistyped and out-of-range columns, huge values. A second process opens
// each one, loads everything and saves back what loaded completely, under a watchdog and a
// memory cap. Each file must be refused or reported without a crash, a hang or a runaway
// allocation; no object may come from a row that is not there; a resave may never
// delete value rows it did not read; and a card saved as done reads back as it was saved.

#include "../WalletFixture.h"
#include "ChildProcess.h"
#include "StockedWallet.h"

#include <fstream>
#include <gmock/gmock.h>
#include <iterator>
#include <map>
#include <set>
#include <sqlite3.h>
#include <sstream>

namespace brennic::testing {
namespace {

constexpr int kCardCount = 4;

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Value rows by row identifier, as far as the engine can read them.
using ValueRows = std::map<std::int64_t, std::string>;

ValueRows ReadableValueRows(const std::filesystem::path& path)
{
    ValueRows rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT rowid, Card_Id, Field_Id, Value FROM CardData", -1,
                           &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::ostringstream row;
            row << sqlite3_column_int64(statement, 1) << '/' << sqlite3_column_int64(statement, 2)
                << '/';
            const auto* value = sqlite3_column_text(statement, 3);
            row << (value != nullptr ? reinterpret_cast<const char*>(value) : "<null>");
            rows[sqlite3_column_int64(statement, 0)] = row.str();
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

enum class RowLookup
{
    Same,
    Missing,
    Changed,
    Unreadable
};

// Looks one row up by its identifier, which touches only the pages on the way to it.
// lookup is "SELECT Card_Id, Field_Id, Value FROM CardData WHERE rowid = ?".
RowLookup LookUpValueRow(sqlite3_stmt* lookup, std::int64_t rowId, const std::string& expected)
{
    sqlite3_reset(lookup);
    sqlite3_bind_int64(lookup, 1, rowId);
    const int rc = sqlite3_step(lookup);
    if (rc == SQLITE_DONE) {
        return RowLookup::Missing;
    }
    if (rc != SQLITE_ROW) {
        return RowLookup::Unreadable;
    }
    std::ostringstream row;
    row << sqlite3_column_int64(lookup, 0) << '/' << sqlite3_column_int64(lookup, 1) << '/';
    const auto* value = sqlite3_column_text(lookup, 2);
    row << (value != nullptr ? reinterpret_cast<const char*>(value) : "<null>");
    return row.str() == expected ? RowLookup::Same : RowLookup::Changed;
}

// The card identifier of a value row text ("card/field/value").
std::int64_t CardOf(const std::string& row)
{
    return std::stoll(row.substr(0, row.find('/')));
}

bool CardRowExists(const std::filesystem::path& path, const std::string& id)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    bool exists = true; // an unreadable file cannot prove otherwise
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT 1 FROM Card WHERE id = ?", -1, &statement, nullptr) ==
            SQLITE_OK) {
        sqlite3_bind_int64(statement, 1, std::stoll(id));
        const int rc = sqlite3_step(statement);
        exists = rc != SQLITE_DONE;
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return exists;
}

// What a damaged file must be told as, beyond never losing a value: every file's login is
// given the right password, so a refused one is never taken for a mistyped password.
struct Named
{
    // Pages the engine finds malformed: every load that fails says the wallet is damaged.
    bool loadsAsDamaged = false;
    // Tables a save cannot rely on: refused as damaged when opened.
    bool refusedAtConnect = false;
};

class DamagedFileTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new TempFolder;
        const StockedWallet wallet = StockWallet(s_folder->path() / "stocked.vk2", kCardCount);
        s_cardIds = wallet.cardIds;
        s_stocked = new std::string(ReadBytes(wallet.path));
        s_pageSize = (std::uint8_t((*s_stocked)[16]) << 8) | std::uint8_t((*s_stocked)[17]);
        if (s_pageSize == 1) {
            s_pageSize = 65536;
        }
    }

    static void TearDownTestSuite()
    {
        delete s_stocked;
        delete s_folder;
    }

    static int PageCount() { return int(s_stocked->size() / std::size_t(s_pageSize)); }

    // Writes bytes as the damaged wallet and checks it as the header describes.
    void checkBytes(const std::string& bytes, const std::string& what)
    {
        const std::filesystem::path path = m_folder.path() / "damaged.vk2";
        std::filesystem::remove(path);
        WriteFile(path, bytes);
        checkFile(path, what, Limits(), nullptr, {.loadsAsDamaged = true});
    }

    void checkChanged(const std::string& sql, const std::string& what, ChildLimits limits,
                      Named named)
    {
        const std::filesystem::path path = m_folder.path() / "damaged.vk2";
        std::filesystem::remove(path);
        WriteFile(path, *s_stocked);
        RawWallet(path).exec(sql);
        checkFile(path, what, limits, nullptr, named);
    }

    // outputs, when given, receives what both children reported.
    static void checkFile(const std::filesystem::path& path, const std::string& what,
                          ChildLimits limits = Limits(), std::string* outputs = nullptr,
                          Named named = {})
    {
        SCOPED_TRACE(what);
        const std::string password(std::begin(kStockPassword), std::end(kStockPassword) - 1);

        // Templates first, alone: a template that lost fields in the load would take their
        // values with it when saved.
        const ValueRows before = ReadableValueRows(path);
        ChildProcess templates({"resave-templates", path.string(), password}, limits);
        const ChildExit templatesExit = templates.wait();
        ASSERT_TRUE(templatesExit.succeeded()) << templatesExit;
        expectRowsKept(path, before, {}, "template resave");

        const ValueRows beforeCards = ReadableValueRows(path);
        ChildProcess cards({"resave-cards", path.string(), password}, limits);
        const ChildExit cardsExit = cards.wait();
        ASSERT_TRUE(cardsExit.succeeded()) << cardsExit;
        std::set<std::int64_t> resaved;
        for (const std::string& id : LinesWithPrefix(cardsExit.output, "loaded card ")) {
            EXPECT_TRUE(CardRowExists(path, id)) << "card " << id << " has no row\n" << cardsExit;
            resaved.insert(std::stoll(id));
        }
        expectRowsKept(path, beforeCards, resaved, "card resave");
        EXPECT_THAT(LinesWithPrefix(cardsExit.output, "card kept "), ::testing::Each("1"))
            << "a card saved as done reads back otherwise\n"
            << cardsExit;

        // The wallet has a password: no damage may make it look like one that has none yet.
        for (const ChildExit* exit : {&templatesExit, &cardsExit}) {
            EXPECT_THAT(LinesWithPrefix(exit->output, "connect "),
                        ::testing::Not(::testing::Contains(
                            std::to_string(int(CDataLayer::ConnectNoPassword)))))
                << *exit;
        }
        const std::string reported = templatesExit.output + cardsExit.output;
        EXPECT_THAT(LinesWithPrefix(reported, "failure authenticate "), ::testing::Each("2"))
            << "the right password refused without a reason\n"
            << reported;
        if (named.loadsAsDamaged) {
            for (const char* load : {"categories", "cards", "templates", "template"}) {
                EXPECT_THAT(LinesWithPrefix(reported, std::string("failure ") + load + " "),
                            ::testing::Each("2"))
                    << "a load failed without a reason\n"
                    << reported;
            }
        }
        if (named.refusedAtConnect) {
            EXPECT_THAT(LinesWithPrefix(reported, "connect "),
                        ::testing::Each(std::to_string(int(CDataLayer::ConnectInvalidFile))))
                << reported;
            EXPECT_THAT(LinesWithPrefix(reported, "failure connect "), ::testing::Each("2"))
                << reported;
        }
        if (outputs != nullptr) {
            *outputs = reported;
        }
    }

    // Every row that was readable before is still there, unless it belongs to a card that
    // was loaded whole and saved again.
    static void expectRowsKept(const std::filesystem::path& path, const ValueRows& before,
                               const std::set<std::int64_t>& resavedCards, const char* step)
    {
        sqlite3* db = nullptr;
        sqlite3_stmt* lookup = nullptr;
        int lost = 0;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT Card_Id, Field_Id, Value FROM CardData WHERE rowid = ?",
                               -1, &lookup, nullptr) == SQLITE_OK) {
            for (const auto& [rowId, row] : before) {
                if (resavedCards.contains(CardOf(row))) {
                    continue;
                }
                const RowLookup found = LookUpValueRow(lookup, rowId, row);
                if (found == RowLookup::Missing || found == RowLookup::Changed) {
                    ++lost;
                }
            }
        }
        sqlite3_finalize(lookup);
        sqlite3_close(db);
        EXPECT_EQ(lost, 0) << "value rows lost by the " << step;
    }

    static ChildLimits Limits() { return {std::chrono::seconds(90), 1024}; }

    TempFolder m_folder;
    static TempFolder* s_folder;
    static std::string* s_stocked;
    static std::vector<long> s_cardIds;
    static int s_pageSize;
};

TempFolder* DamagedFileTest::s_folder = nullptr;
std::string* DamagedFileTest::s_stocked = nullptr;
std::vector<long> DamagedFileTest::s_cardIds;
int DamagedFileTest::s_pageSize = 0;

TEST_F(DamagedFileTest, TheStockedWalletItselfLoadsAndResavesWhole)
{
    const std::filesystem::path path = m_folder.path() / "whole.vk2";
    WriteFile(path, *s_stocked);
    const std::string password(std::begin(kStockPassword), std::end(kStockPassword) - 1);
    ChildProcess cards({"resave-cards", path.string(), password}, Limits());
    const ChildExit exit = cards.wait();
    ASSERT_TRUE(exit.succeeded()) << exit;
    EXPECT_EQ(LinesWithPrefix(exit.output, "loaded card ").size(), std::size_t(kCardCount));
    checkFile(path, "undamaged");
}

TEST_F(DamagedFileTest, CutAtEveryPage)
{
    ASSERT_GT(PageCount(), 4);
    checkBytes(s_stocked->substr(0, 100), "cut after the header");
    for (int page = 1; page < PageCount(); ++page) {
        checkBytes(s_stocked->substr(0, std::size_t(page) * std::size_t(s_pageSize)),
                   "cut after page " + std::to_string(page));
    }
    checkBytes(s_stocked->substr(0, s_stocked->size() - 9), "cut inside the last page");
}

TEST_F(DamagedFileTest, EveryPageZeroed)
{
    for (int page = 1; page <= PageCount(); ++page) {
        std::string bytes = *s_stocked;
        std::fill_n(bytes.begin() + std::ptrdiff_t(page - 1) * s_pageSize, s_pageSize, '\0');
        checkBytes(bytes, "page " + std::to_string(page) + " zeroed");
    }
}

TEST_F(DamagedFileTest, PagesScrambled)
{
    // Every third page: zeroed and cut pages already cover each one.
    for (int page = 2; page <= PageCount(); page += 3) {
        std::string bytes = *s_stocked;
        const auto start = std::size_t(page - 1) * std::size_t(s_pageSize);
        // Page headers, cell pointers and cell contents all change.
        for (std::size_t offset = 0; offset < std::size_t(s_pageSize); offset += 7) {
            bytes[start + offset] = char(bytes[start + offset] ^ 0x5a);
        }
        checkBytes(bytes, "page " + std::to_string(page) + " scrambled");
    }
}

struct ChangeCase
{
    const char* name;
    const char* sql;
    // The watchdog of each child: generous, since a file this damaged may take long to read
    // whole, yet never forever.
    std::chrono::seconds watchdog{90};
    Named named = {};
};

std::ostream& operator<<(std::ostream& out, const ChangeCase& change)
{
    return out << change.name;
}

class ChangedWalletTest : public DamagedFileTest, public ::testing::WithParamInterface<ChangeCase>
{
};

TEST_P(ChangedWalletTest, IsRefusedOrReportedAndKeepsItsValues)
{
    checkChanged(GetParam().sql, GetParam().name, {GetParam().watchdog, 1024}, GetParam().named);
}

const ChangeCase kSchemaVariants[] = {
    {"NoValueTable", "DROP TABLE CardData"},
    {"NoFieldTable", "DROP TABLE TemplateData"},
    {"NoMetaData", "DROP TABLE MetaData"},
    {"NoCategoryTable", "DROP TABLE Category"},
    {"FieldTypeColumnMissing", "ALTER TABLE TemplateData DROP COLUMN Type"},
    {"FieldTableRenamedColumn", "ALTER TABLE TemplateData RENAME COLUMN FieldOrder TO Position"},
    {"NotesColumnMissing", "ALTER TABLE Card DROP COLUMN Notes"},
    {"ValueColumnRenamed", "ALTER TABLE CardData RENAME COLUMN Value TO Content"},
    {"FavouriteColumnMissing", "ALTER TABLE Card DROP COLUMN IsFavorite"},
    {"FieldTableIsAView",
     "ALTER TABLE TemplateData RENAME TO TemplateDataStore;"
     "CREATE VIEW TemplateData AS SELECT id, Template_Id, FieldOrder, Name, Type "
     "FROM TemplateDataStore WHERE id <> 2"},
    {"MetaDataWithoutUniqueNames",
     "CREATE TABLE MetaCopy (Name TEXT, Value); INSERT INTO MetaCopy SELECT * FROM MetaData;"
     "INSERT INTO MetaCopy SELECT * FROM MetaData; DROP TABLE MetaData;"
     "ALTER TABLE MetaCopy RENAME TO MetaData"},
};

INSTANTIATE_TEST_SUITE_P(SchemaVariants, ChangedWalletTest, ::testing::ValuesIn(kSchemaVariants),
                         [](const auto& test) { return std::string(test.param.name); });

// Constraints that ignore or replace rows where a save needs its write to fail, and a MetaData
// whose key write could leave a key twice: refused as damaged when opened.
constexpr std::chrono::seconds kWatchdog{90};
constexpr Named kRefusedAtConnect{.refusedAtConnect = true};

const ChangeCase kSilentConstraints[] = {
    {"CardNamesIgnoringConflicts",
     "ALTER TABLE Card RENAME TO Former; CREATE TABLE Card (id INTEGER PRIMARY KEY, Cat_Id "
     "INTEGER, Template TEXT, Name TEXT UNIQUE ON CONFLICT IGNORE, Icon INTEGER, IconPath TEXT, "
     "Notes TEXT, TextColor TEXT, BackColor TEXT, IsFavorite INTEGER NOT NULL DEFAULT 0); "
     "INSERT INTO Card SELECT * FROM Former; DROP TABLE Former; "
     "CREATE INDEX Card_Category ON Card (Cat_Id)",
     kWatchdog, kRefusedAtConnect},
    {"ValuesReplacingEachOther",
     "ALTER TABLE CardData RENAME TO Former; CREATE TABLE CardData (Card_Id INTEGER, Field_Id "
     "INTEGER, Value TEXT, UNIQUE (Card_Id, Field_Id) ON CONFLICT REPLACE); "
     "INSERT INTO CardData SELECT * FROM Former; DROP TABLE Former; "
     "CREATE INDEX CardData_Card ON CardData (Card_Id)",
     kWatchdog, kRefusedAtConnect},
    {"CategoryNamesReplacingEachOther",
     "ALTER TABLE Category RENAME TO Former; CREATE TABLE Category (id INTEGER PRIMARY KEY, "
     "Cat_Id INTEGER, Template TEXT, Name TEXT UNIQUE ON CONFLICT REPLACE, Icon INTEGER, "
     "IconPath TEXT); INSERT INTO Category SELECT * FROM Former; DROP TABLE Former",
     kWatchdog, kRefusedAtConnect},
    {"FieldsIgnoringConflicts",
     "ALTER TABLE TemplateData RENAME TO Former; CREATE TABLE TemplateData (id INTEGER, "
     "Template_Id TEXT, FieldOrder INTEGER NOT NULL ON CONFLICT IGNORE, Name TEXT, Type "
     "INTEGER); INSERT INTO TemplateData SELECT * FROM Former; DROP TABLE Former; "
     "CREATE INDEX TemplateData_Template ON TemplateData (Template_Id)",
     kWatchdog, kRefusedAtConnect},
    {"MetaDataKeyIgnoringConflicts",
     "ALTER TABLE MetaData RENAME TO Former; CREATE TABLE MetaData (Name TEXT PRIMARY KEY ON "
     "CONFLICT IGNORE, Value); INSERT INTO MetaData SELECT * FROM Former; DROP TABLE Former",
     kWatchdog, kRefusedAtConnect},
    {"MetaDataWithoutItsKey",
     "ALTER TABLE MetaData RENAME TO Former; CREATE TABLE MetaData (Name TEXT, Value); "
     "INSERT INTO MetaData SELECT * FROM Former; DROP TABLE Former",
     kWatchdog, kRefusedAtConnect},
    {"VerifierLongerThanADigest",
     "UPDATE MetaData SET Value = 'AQIDBAUGBwgJCgsMDQ4PEBESExQV' WHERE Name = 'pwd'", kWatchdog,
     kRefusedAtConnect},
};

INSTANTIATE_TEST_SUITE_P(SilentConstraints, ChangedWalletTest,
                         ::testing::ValuesIn(kSilentConstraints),
                         [](const auto& test) { return std::string(test.param.name); });

const ChangeCase kMistypedColumns[] = {
    {"CardIdBeyond32Bits", "UPDATE CardData SET Card_Id = 4294967297 WHERE Card_Id = 1;"
                           "UPDATE Card SET id = 4294967297 WHERE id = 1"},
    {"CardIdBelowZero", "UPDATE CardData SET Card_Id = -4294967294 WHERE Card_Id = 2;"
                        "UPDATE Card SET id = -4294967294 WHERE id = 2"},
    {"CategoryIdBeyond32Bits", "UPDATE Card SET Cat_Id = 4294967298 WHERE id = 3;"
                               "UPDATE Category SET id = 4294967298 WHERE id = 2"},
    {"FieldIdBeyond32Bits", "UPDATE CardData SET Field_Id = 4294967297 WHERE Field_Id = 1;"
                            "UPDATE TemplateData SET id = 4294967297 WHERE id = 1"},
    {"IdsAsText", "UPDATE Card SET Cat_Id = 'one', Icon = 'x' WHERE id = 4;"
                  "UPDATE Category SET Cat_Id = 'two' WHERE id = 3"},
    {"ValuesAsBlobs", "UPDATE CardData SET Value = randomblob(48) WHERE Field_Id = 3;"
                      "UPDATE Card SET Name = x'00414243', Notes = randomblob(40) WHERE id = 3"},
    {"ValuesAsNumbers", "UPDATE CardData SET Value = 3.5 WHERE Field_Id = 4;"
                        "UPDATE Card SET Name = 12 WHERE id = 4"},
    {"ValuesAsNull", "UPDATE CardData SET Value = NULL WHERE Field_Id = 2;"
                     "UPDATE Card SET Name = NULL, Template = NULL WHERE id = 2"},
    {"FieldTypesOutOfRange", "UPDATE TemplateData SET Type = 4294967299, FieldOrder = -7"},
    {"TemplateIdsNull", "UPDATE Template SET Id = NULL WHERE Name = 'Robust login'"},
    {"EveryFieldTwice", "INSERT INTO TemplateData SELECT * FROM TemplateData"},
    // The template of the cards reads with no fields: SQLite finds nothing wrong.
    {"FieldRowsEmptied", "DELETE FROM TemplateData WHERE Template_Id = "
                         "(SELECT Id FROM Template WHERE Name = 'Robust login')"},
    {"FieldTemplateIdsNull", "UPDATE TemplateData SET Template_Id = NULL WHERE Template_Id = "
                             "(SELECT Id FROM Template WHERE Name = 'Robust login')"},
    {"FieldIdsNull", "UPDATE TemplateData SET id = NULL WHERE Template_Id = "
                     "(SELECT Id FROM Template WHERE Name = 'Robust login')"},
    {"VerifierMangled", "UPDATE MetaData SET Value = '====' WHERE Name = 'pwd'"},
    {"StoreIdAsText", "UPDATE MetaData SET Value = 'none' WHERE Name = 'StoreId'"},
    {"CategoryLoop",
     "UPDATE Category SET Cat_Id = id; UPDATE Category SET Cat_Id = 3 WHERE id = 1"},
    // The card's own value and a copy of another card's.
    {"AFieldHeldTwice", "INSERT INTO CardData (Card_Id, Field_Id, Value) SELECT 2, Field_Id, "
                        "Value FROM CardData WHERE Card_Id = 3 AND Field_Id = 1"},
};

INSTANTIATE_TEST_SUITE_P(MistypedColumns, ChangedWalletTest, ::testing::ValuesIn(kMistypedColumns),
                         [](const auto& test) { return std::string(test.param.name); });

const ChangeCase kHugeValues[] = {
    // Far more fields and value rows than any card has.
    {"HundredThousandValueRows",
     "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 100100) "
     "INSERT INTO TemplateData (id, Template_Id, FieldOrder, Name, Type) "
     "SELECT i, Id, i, 'extra', 0 FROM Template, n WHERE Name = 'Robust login';"
     "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 100100) "
     "INSERT INTO CardData (Card_Id, Field_Id, Value) "
     "SELECT 1, i, (SELECT Value FROM CardData WHERE Card_Id = 1 LIMIT 1) FROM n",
     std::chrono::seconds(300)},
    {"TenThousandFields",
     "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 10100) "
     "INSERT INTO TemplateData (id, Template_Id, FieldOrder, Name, Type) "
     "SELECT i, Id, i, 'field', 0 FROM Template, n WHERE Name = 'Robust login'"},
    {"FortyMegabyteName",
     "UPDATE Card SET Name = replace(hex(zeroblob(20000000)), '0', 'A') WHERE id = 2"},
    {"FortyMegabyteVerifier",
     "UPDATE MetaData SET Value = replace(hex(zeroblob(20000000)), '0', 'Q') WHERE Name = 'pwd'"},
    {"TwentyMegabyteFieldName",
     "UPDATE TemplateData SET Name = hex(zeroblob(10000000)) WHERE id = 1"},
};

INSTANTIATE_TEST_SUITE_P(HugeValues, ChangedWalletTest, ::testing::ValuesIn(kHugeValues),
                         [](const auto& test) { return std::string(test.param.name); });

// The password verifier lost while the cards it guards stay.
const ChangeCase kLostVerifiers[] = {
    {"VerifierDeleted", "DELETE FROM MetaData WHERE Name = 'pwd'"},
    {"VerifierNull", "UPDATE MetaData SET Value = NULL WHERE Name = 'pwd'"},
    {"VerifierEmpty", "UPDATE MetaData SET Value = '' WHERE Name = 'pwd'"},
    {"VerifierAsInteger", "UPDATE MetaData SET Value = 4711 WHERE Name = 'pwd'"},
    {"VerifierAsBlob", "UPDATE MetaData SET Value = CAST(Value AS BLOB) WHERE Name = 'pwd'"},
    {"VerifierAndTypeDeleted", "DELETE FROM MetaData WHERE Name IN ('pwd', 'pwdType')"},
};

INSTANTIATE_TEST_SUITE_P(LostVerifiers, ChangedWalletTest, ::testing::ValuesIn(kLostVerifiers),
                         [](const auto& test) { return std::string(test.param.name); });

// Triggers that change what a save writes behind its back.
const ChangeCase kTriggers[] = {
    {"ValuesDroppedAsWritten", "CREATE TRIGGER Drop_New_Values AFTER INSERT ON CardData BEGIN "
                               "DELETE FROM CardData WHERE rowid = NEW.rowid; END;"
                               "CREATE TRIGGER Drop_Changed_Values AFTER UPDATE ON CardData BEGIN "
                               "DELETE FROM CardData WHERE rowid = NEW.rowid; END"},
    {"CardNamesBlanked", "CREATE TRIGGER Blank_Cards AFTER UPDATE ON Card BEGIN "
                         "UPDATE Card SET Name = '(NULL)' WHERE id = NEW.id; END"},
    {"NewFieldsDropped", "CREATE TRIGGER Drop_Fields AFTER INSERT ON TemplateData BEGIN "
                         "DELETE FROM TemplateData WHERE rowid = NEW.rowid; END"},
};

INSTANTIATE_TEST_SUITE_P(Triggers, ChangedWalletTest, ::testing::ValuesIn(kTriggers),
                         [](const auto& test) { return std::string(test.param.name); });

// Damaged indexes of the tables that lookups go through: the page an index starts on
// zeroed or scrambled, or the index stale (it no longer lists rows its table holds, as when
// a write reached the table but not the index). Loads may fail; no save may go through,
// since it would delete or miss rows that reads through the index do not see.
enum class IndexDamage
{
    PageZeroed,
    PageScrambled,
    Stale,
};

struct IndexCase
{
    const char* name;
    const char* index;
    IndexDamage damage;
    // For a stale index: rows set aside while the index is current, ...
    const char* setAside = "";
    // ... and put back while it is hidden.
    const char* putBack = "";
    // The table's declaration while the index is hidden, for an index it makes itself.
    const char* tableWhileHidden = "";
};

std::ostream& operator<<(std::ostream& out, const IndexCase& index)
{
    return out << index.name;
}

class DamagedIndexTest : public DamagedFileTest, public ::testing::WithParamInterface<IndexCase>
{
};

TEST_P(DamagedIndexTest, NoSaveGoesThroughAndNoValueIsLost)
{
    const IndexCase& index = GetParam();
    const std::filesystem::path path = m_folder.path() / "damaged.vk2";
    WriteFile(path, *s_stocked);
    if (index.damage == IndexDamage::Stale) {
        RawWallet(path).exec(index.setAside);
        MakeIndexStale(path, index.index, index.putBack, index.tableWhileHidden);
    } else {
        const PageSpan page = IndexRootPage(path, index.index);
        std::string bytes = ReadBytes(path);
        for (std::size_t offset = 0; offset < page.size; ++offset) {
            char& byte = bytes[page.offset + offset];
            byte = index.damage == IndexDamage::PageZeroed ? '\0' : char(byte ^ (0x5a + offset));
        }
        WriteFile(path, bytes);
    }
    std::string outputs;
    checkFile(path, index.name, Limits(), &outputs);
    EXPECT_THAT(LinesWithPrefix(outputs, "template saved "), ::testing::Each("0")) << outputs;
    EXPECT_THAT(LinesWithPrefix(outputs, "card saved "), ::testing::Each("0")) << outputs;
}

// Rows of the first card's values and of the template's fields, set aside and put back.
constexpr char kSetAsideValues[] =
    "CREATE TABLE Kept AS SELECT rowid AS r, * FROM CardData WHERE Card_Id = 1;"
    "DELETE FROM CardData WHERE Card_Id = 1";
constexpr char kPutBackValues[] = "INSERT INTO CardData (rowid, Card_Id, Field_Id, Value) "
                                  "SELECT r, Card_Id, Field_Id, Value FROM Kept; DROP TABLE Kept";
constexpr char kSetAsideFields[] =
    "CREATE TABLE Kept AS SELECT rowid AS r, * FROM TemplateData WHERE id > 2 AND Template_Id = "
    "(SELECT Id FROM Template WHERE Name = 'Robust login');"
    "DELETE FROM TemplateData WHERE rowid IN (SELECT r FROM Kept)";
constexpr char kPutBackFields[] =
    "INSERT INTO TemplateData (rowid, id, Template_Id, FieldOrder, Name, Type) "
    "SELECT r, id, Template_Id, FieldOrder, Name, Type FROM Kept; DROP TABLE Kept";
constexpr char kSetAsidePassword[] =
    "CREATE TABLE Kept AS SELECT rowid AS r, * FROM MetaData WHERE Name = 'pwd';"
    "DELETE FROM MetaData WHERE Name = 'pwd'";
constexpr char kPutBackPassword[] =
    "INSERT INTO MetaData (rowid, Name, Value) SELECT r, Name, Value FROM Kept; DROP TABLE Kept";

const IndexCase kIndexCases[] = {
    {"MetaDataIndexZeroed", "sqlite_autoindex_MetaData_1", IndexDamage::PageZeroed},
    {"MetaDataIndexScrambled", "sqlite_autoindex_MetaData_1", IndexDamage::PageScrambled},
    {"MetaDataIndexStale", "sqlite_autoindex_MetaData_1", IndexDamage::Stale, kSetAsidePassword,
     kPutBackPassword, "CREATE TABLE MetaData (Name TEXT, Value)"},
    {"ValueIndexZeroed", "CardData_Card", IndexDamage::PageZeroed},
    {"ValueIndexScrambled", "CardData_Card", IndexDamage::PageScrambled},
    {"ValueIndexStale", "CardData_Card", IndexDamage::Stale, kSetAsideValues, kPutBackValues},
    {"FieldIndexZeroed", "TemplateData_Template", IndexDamage::PageZeroed},
    {"FieldIndexScrambled", "TemplateData_Template", IndexDamage::PageScrambled},
    {"FieldIndexStale", "TemplateData_Template", IndexDamage::Stale, kSetAsideFields,
     kPutBackFields},
    {"CardIndexStale", "Card_Category", IndexDamage::Stale, "",
     "UPDATE Card SET Cat_Id = Cat_Id + 1 WHERE id = 2"},
    // Every entry still there under its row, but naming the other card.
    {"ValueIndexCardsSwapped", "CardData_Card", IndexDamage::Stale, "",
     "UPDATE CardData SET Card_Id = 3 - Card_Id WHERE Card_Id IN (1, 2)"},
};

INSTANTIATE_TEST_SUITE_P(Indexes, DamagedIndexTest, ::testing::ValuesIn(kIndexCases),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace brennic::testing
