/*
 * Implements the test wallet helpers: a uniquely named temporary folder, a direct SQLite
 * connection whose failures become gtest expectations, and the WalletTest fixture that copies
 * Default.ENU, connects the data layer and gives it its first password. SetUp also records the
 * data layer's own engine connection, so later statements can run through it. MakeIndexStale and
 * IndexRootPage work on a wallet file through short-lived RawWallet connections, editing or
 * locating an index's row in sqlite_schema.
 */
#include "WalletFixture.h"

#include <fstream>
#include <random>
#include <sqlite3.h>

namespace brennic::testing {

TempFolder::TempFolder()
{
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    // create_directory returns false for a name already taken, so a new random number is drawn
    // until a folder is really created.
    do {
        m_path = base / ("vessik-dl-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(m_path));
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // Owner permissions go back on the folder first, so a folder a test made read-only can still
    // be removed; errors are ignored, as a destructor must not throw.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path DefaultEnuPath()
{
    return std::filesystem::path(VESSIK_PROGRAM_FOLDER) / "Default.ENU";
}

std::u16string ToUtf16(const std::filesystem::path& path)
{
    return path.u16string();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // ASSERT_TRUE in a void helper returns only from this function; the calling test keeps running
    // after a failed write.
    ASSERT_TRUE(out.good()) << path;
}

RawWallet::RawWallet(const std::filesystem::path& path)
{
    // Failure is an expectation, not an assertion, so the object is still built; the destructor
    // closes m_db whatever the open returned.
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK)
        << path;
}

RawWallet::~RawWallet()
{
    sqlite3_close(m_db);
}

void RawWallet::exec(const std::string& sql)
{
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << sql << ": " << (error ? error : "");
    sqlite3_free(error);
}

std::string RawWallet::text(const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    std::string result = "<none>";
    if (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        result = value != nullptr ? std::string(value) : "<null>";
    }
    sqlite3_finalize(statement);
    return result;
}

std::int64_t RawWallet::integer(const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
    // -1 stands for no row or a failed prepare; MakeIndexStale's ASSERT_GT on the root page
    // catches it.
    std::int64_t result = -1;
    if (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
        result = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    return result;
}

void WalletTest::SetUp()
{
    m_walletPath = copyDefaultEnu("wallet.vk2");
    {
        // Last() is read inside the block, while the watch still exists and right after the
        // Connect it observed.
        const testsupport::EngineConnectionWatch watch;
        ASSERT_EQ(m_layer.Connect(ToUtf16(m_walletPath).c_str()), CDataLayer::ConnectNoPassword);
        m_layerConnection = static_cast<sqlite3*>(watch.Last());
    }
    // A fresh copy connects as ConnectNoPassword, so this first SetPassword gives the wallet
    // kPassword.
    ASSERT_EQ(m_layer.SetPassword(CDataLayer::PasswordAlphanumeric, kPassword), 1);
}

void WalletTest::execOnLayerConnection(const std::string& sql)
{
    ASSERT_NE(m_layerConnection, nullptr);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(m_layerConnection, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << sql << ": " << (error ? error : "");
    sqlite3_free(error);
}

std::filesystem::path WalletTest::copyDefaultEnu(const std::string& name) const
{
    const std::filesystem::path target = m_folder.path() / name;
    // overwrite_existing lets a test copy under a name already used, getting a fresh wallet again.
    std::filesystem::copy_file(DefaultEnuPath(), target,
                               std::filesystem::copy_options::overwrite_existing);
    return target;
}

long WalletTest::addCategory(const char16_t* name, int parentId)
{
    CCategory category;
    category.SetName(name);
    category.SetCategoryId(parentId);
    EXPECT_EQ(m_layer.Save(&category), 1);
    return category.GetId();
}

long WalletTest::addCard(const char16_t* name, long categoryId,
                         std::initializer_list<const char16_t*> values, const char16_t* templateId)
{
    CCard card;
    card.SetName(name);
    card.SetCategoryId(int(categoryId));
    card.SetTemplateId(templateId);
    int fieldId = 0;
    for (const char16_t* value : values) {
        // Field ids count from 1 in the order of values: {u"a", u"b"} sets field 1 to "a" and
        // field 2 to "b".
        card.GetFields()->GetFieldById(++fieldId, 1)->SetValue(value);
    }
    EXPECT_EQ(m_layer.Save(&card), 1);
    return card.GetId();
}

namespace {

// A text as an SQL literal; SQL null for "<null>".
std::string Literal(const std::string& text)
{
    // "<null>" is what RawWallet::text gives for SQL null, so a schema row without sql, as for an
    // automatic index, is put back as NULL; otherwise quotes are doubled, e.g. it's becomes
    // 'it''s'.
    if (text == "<null>") {
        return "NULL";
    }
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c;
        if (c == '\'') {
            quoted += '\'';
        }
    }
    return quoted + "'";
}

} // namespace

void MakeIndexStale(const std::filesystem::path& path, const std::string& index,
                    const std::string& changeSql, const std::string& tableWhileHidden)
{
    std::int64_t rootPage = 0;
    std::string indexSql;
    std::string table;
    std::string tableSql;
    {
        // This connection closes at the end of the block, before any schema edit, so each later
        // step opens the file afresh.
        RawWallet raw(path);
        const std::string where = " FROM sqlite_schema WHERE name = " + Literal(index);
        rootPage = raw.integer("SELECT rootpage" + where);
        indexSql = raw.text("SELECT sql" + where);
        table = raw.text("SELECT tbl_name" + where);
        tableSql = raw.text("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = " +
                            Literal(table));
    }
    ASSERT_GT(rootPage, 0) << index;
    // Builds an UPDATE rewriting the table's declaration in sqlite_schema; used once with
    // tableWhileHidden and once with the saved tableSql to restore it.
    const auto declareTable = [&](const std::string& sql) {
        return "UPDATE sqlite_schema SET sql = " + Literal(sql) +
               " WHERE type = 'table' AND name = " + Literal(table) + ";";
    };
    // Deleting the index's schema row hides the index from the next connection while its pages
    // stay in the file; changeSql then runs on a new connection that does not know the index and
    // leaves it untouched, and the last step puts back the same row, root page and sql.
    RawWallet(path).exec(
        "PRAGMA writable_schema = ON; DELETE FROM sqlite_schema WHERE name = " + Literal(index) +
        ";" + (tableWhileHidden.empty() ? "" : declareTable(tableWhileHidden)) +
        "PRAGMA writable_schema = OFF;");
    RawWallet(path).exec(changeSql);
    RawWallet(path).exec(
        "PRAGMA writable_schema = ON; INSERT INTO sqlite_schema VALUES ('index', " +
        Literal(index) + ", " + Literal(table) + ", " + std::to_string(rootPage) + ", " +
        Literal(indexSql) + ");" + (tableWhileHidden.empty() ? "" : declareTable(tableSql)) +
        "PRAGMA writable_schema = OFF;");
}

PageSpan IndexRootPage(const std::filesystem::path& path, const std::string& index)
{
    RawWallet raw(path);
    const auto pageSize = static_cast<std::size_t>(raw.integer("PRAGMA page_size"));
    const auto rootPage = static_cast<std::size_t>(
        raw.integer("SELECT rootpage FROM sqlite_schema WHERE name = " + Literal(index)));
    EXPECT_GT(rootPage, 0u) << index;
    // Pages are numbered from 1: root page 3 with 4096-byte pages gives offset 8192 and size 4096.
    return {(rootPage - 1) * pageSize, pageSize};
}

} // namespace brennic::testing
