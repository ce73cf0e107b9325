#include "StoredDigest.h"

#include "SqlDatabase.h"
#include "SqlStatement.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sqlite3.h>
#include <vector>

namespace brennic::detail {

namespace {

constexpr char kRowsMarkFunction[] = "vessik_rows_mark";
constexpr std::uint64_t kFnvPrime = 1099511628211ULL;
constexpr std::uint64_t kFnvOffset = 14695981039346656037ULL;
constexpr std::uint64_t kWordMultiplier = 0x9E3779B97F4A7C15ULL;

// Mixes data into hash a whole word at a time, the bytes after the last word one by one.
std::uint64_t Mix(std::uint64_t hash, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (; size >= sizeof(std::uint64_t); size -= sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes, sizeof word);
        bytes += sizeof word;
        hash = (hash ^ word) * kWordMultiplier;
        hash ^= hash >> 29;
    }
    for (; size > 0; --size) {
        hash = (hash ^ *bytes++) * kFnvPrime;
    }
    return hash;
}

struct RowsMark
{
    std::uint64_t rows;
    std::uint64_t markSum;
};

// Adds the mark of one row's values, the row identifier among them, to the sum of the rows'
// marks, which does not depend on the order the rows come in: a table and its index give the
// same sum for the same rows. One aggregate call a row, since the check reads every row.
void AddRowMark(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    auto* mark = static_cast<RowsMark*>(sqlite3_aggregate_context(context, sizeof(RowsMark)));
    if (mark == nullptr) {
        sqlite3_result_error_nomem(context);
        return;
    }
    std::uint64_t hash = kFnvOffset;
    for (int index = 0; index < argc; ++index) {
        sqlite3_value* value = argv[index];
        const auto type = static_cast<unsigned char>(sqlite3_value_type(value));
        hash = Mix(hash, &type, 1);
        switch (type) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 number = sqlite3_value_int64(value);
            hash = Mix(hash, &number, sizeof number);
            break;
        }
        case SQLITE_FLOAT: {
            const double number = sqlite3_value_double(value);
            hash = Mix(hash, &number, sizeof number);
            break;
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* bytes =
                type == SQLITE_TEXT ? sqlite3_value_text(value) : sqlite3_value_blob(value);
            const int size = sqlite3_value_bytes(value);
            hash = Mix(hash, &size, sizeof size);
            if (bytes != nullptr) {
                hash = Mix(hash, bytes, std::size_t(size));
            }
            break;
        }
        default:
            break;
        }
    }
    // Spread over every bit, so that rows alike in most values do not sum alike.
    hash ^= hash >> 31;
    hash *= kWordMultiplier;
    hash ^= hash >> 29;
    ++mark->rows;
    mark->markSum += hash;
}

// The sum of the marks with the row count mixed in; 0 for no rows.
void FinishRowsMark(sqlite3_context* context)
{
    const auto* mark = static_cast<RowsMark*>(sqlite3_aggregate_context(context, 0));
    const std::uint64_t value =
        mark == nullptr ? 0 : mark->markSum ^ (mark->rows * kWordMultiplier);
    sqlite3_result_int64(context, static_cast<sqlite3_int64>(value));
}

bool RegisterRowsMark(SqlDatabase& database)
{
    // Registered once per connection: registering again fails while a statement runs.
    if (SqlStatement(database, "SELECT vessik_rows_mark(1)").isPrepared()) {
        return true;
    }
    return sqlite3_create_function_v2(database.handle(), kRowsMarkFunction, -1,
                                      SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                                      nullptr, nullptr, AddRowMark, FinishRowsMark,
                                      nullptr) == SQLITE_OK;
}

// Names from the file become quoted identifiers, never SQL of their own.
std::string QuotedIdentifier(std::string_view name)
{
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + '"';
}

// The rows mark over columns, read as the source gives them.
std::optional<std::int64_t> ReadRowsMark(SqlDatabase& database, const std::string& columns,
                                         const std::string& source, int& engineCode)
{
    const std::string sql =
        std::string("SELECT ") + kRowsMarkFunction + "(rowid" + columns + ") FROM " + source;
    SqlStatement read(database, sql.c_str());
    if (read.step() != SqlStatement::Step::Row) {
        engineCode = database.lastErrorCode();
        return std::nullopt;
    }
    return read.columnInt64(0);
}

enum class Affinity
{
    Integer,
    Text,
    Blob,
    Real,
    Numeric,
};

// The engine's rule for the affinity of a declared column type.
Affinity AffinityOf(std::string_view declared)
{
    std::string upper(declared);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const auto has = [&upper](const char* part) { return upper.find(part) != std::string::npos; };
    if (has("INT")) {
        return Affinity::Integer;
    }
    if (has("CHAR") || has("CLOB") || has("TEXT")) {
        return Affinity::Text;
    }
    if (has("BLOB") || upper.empty()) {
        return Affinity::Blob;
    }
    if (has("REAL") || has("FLOA") || has("DOUB")) {
        return Affinity::Real;
    }
    return Affinity::Numeric;
}

struct BoundColumn
{
    const char* table;
    const char* column;
    bool boundAsText;
};

// Every card column a save binds and a read of its rows selects or matches on.
constexpr BoundColumn kBoundCardColumns[] = {
    {"Card", "id", false},         {"Card", "Cat_Id", false},      {"Card", "Template", true},
    {"Card", "Name", true},        {"Card", "Icon", false},        {"Card", "IconPath", true},
    {"Card", "Notes", true},       {"Card", "TextColor", true},    {"Card", "BackColor", true},
    {"Card", "IsFavorite", false}, {"CardData", "Card_Id", false}, {"CardData", "Field_Id", false},
    {"CardData", "Value", true},
};

// A bound text stays that text under a text or no affinity; a bound integer reads back as
// its decimal text under every affinity but a real one.
bool StoresAsBound(const BoundColumn& column, Affinity affinity)
{
    return column.boundAsText ? affinity == Affinity::Text || affinity == Affinity::Blob
                              : affinity != Affinity::Real;
}

constexpr char kWalletTriggers[] =
    "SELECT (SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND lower(tbl_name) IN "
    "('card', 'carddata', 'category', 'template', 'templatedata', 'metadata')) + "
    "(SELECT count(*) FROM sqlite_temp_master WHERE type = 'trigger' AND lower(tbl_name) IN "
    "('card', 'carddata', 'category', 'template', 'templatedata', 'metadata'))";
constexpr char kDeclaredType[] =
    "SELECT type FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE AND type IS NOT NULL";

} // namespace

std::optional<bool> WalletTablesHaveTriggers(SqlDatabase& database)
{
    SqlStatement triggers(database, kWalletTriggers);
    if (triggers.step() != SqlStatement::Step::Row) {
        return std::nullopt;
    }
    return triggers.columnInt64(0) != 0;
}

bool CardRowsStoreAsBound(SqlDatabase& database)
{
    const std::optional<bool> triggers = WalletTablesHaveTriggers(database);
    if (!triggers || *triggers) {
        return false;
    }
    return std::all_of(std::begin(kBoundCardColumns), std::end(kBoundCardColumns),
                       [&database](const BoundColumn& column) {
                           SqlStatement type(database, kDeclaredType, column.table, column.column);
                           return type.step() == SqlStatement::Step::Row &&
                                  StoresAsBound(column, AffinityOf(type.columnText(0)));
                       });
}

void ColumnDigest::endRows(int count)
{
    add(std::to_string(count));
}

void ColumnDigest::add(std::optional<std::string_view> value)
{
    const unsigned char present = value ? 1 : 0;
    mix(&present, 1);
    if (value) {
        const std::size_t size = value->size();
        mix(&size, sizeof size);
        mix(value->data(), size);
    }
}

void ColumnDigest::addColumns(const SqlStatement& row, int first, int columnCount)
{
    for (int column = first; column < first + columnCount; ++column) {
        add(row.columnValue(column));
    }
}

void ColumnDigest::addValueRow(std::optional<std::string_view> field,
                               std::optional<std::string_view> value)
{
    add(field);
    add(value);
    const std::size_t size = field ? field->size() : 0;
    m_layout = Mix(m_layout, &size, sizeof size);
    if (field) {
        m_layout = Mix(m_layout, field->data(), size);
    }
    ++m_valueRows;
}

std::uint64_t ColumnDigest::layout() const
{
    return Mix(m_layout, &m_valueRows, sizeof m_valueRows);
}

void ColumnDigest::mix(const void* data, std::size_t size)
{
    m_hash = Mix(m_hash, data, size);
}

IndexAgreement CompareIndexesWithTable(SqlDatabase& database, const char* table, int& engineCode)
{
    engineCode = 0;
    if (!RegisterRowsMark(database)) {
        return IndexAgreement::Unreadable;
    }
    struct Index
    {
        std::string name;
        std::string columns;
        bool comparable = true;
    };
    std::vector<Index> indexes;
    {
        SqlStatement list(database, "SELECT name, partial FROM pragma_index_list(?)", table);
        SqlStatement::Step step;
        while ((step = list.step()) == SqlStatement::Step::Row) {
            // A partial index lists only some rows by design.
            indexes.push_back({std::string(list.columnText(0)), {}, list.columnInt64(1) == 0});
        }
        if (step != SqlStatement::Step::Done) {
            engineCode = database.lastErrorCode();
            return IndexAgreement::Unreadable;
        }
    }
    const std::string tableName = QuotedIdentifier(table);
    for (Index& index : indexes) {
        SqlStatement columns(database, "SELECT cid, name FROM pragma_index_info(?) ORDER BY seqno",
                             index.name);
        SqlStatement::Step step;
        while ((step = columns.step()) == SqlStatement::Step::Row) {
            // An index on an expression holds values no column has.
            if (columns.columnInt64(0) < 0 || columns.columnIsNull(1)) {
                index.comparable = false;
            } else {
                index.columns += ", " + QuotedIdentifier(columns.columnText(1));
            }
        }
        if (step != SqlStatement::Step::Done) {
            engineCode = database.lastErrorCode();
            return IndexAgreement::Unreadable;
        }
        if (!index.comparable || index.columns.empty()) {
            continue;
        }
        const std::optional<std::int64_t> inTable =
            ReadRowsMark(database, index.columns, tableName + " NOT INDEXED", engineCode);
        const std::optional<std::int64_t> inIndex =
            ReadRowsMark(database, index.columns,
                         tableName + " INDEXED BY " + QuotedIdentifier(index.name), engineCode);
        if (!inTable || !inIndex) {
            return IndexAgreement::Unreadable;
        }
        if (*inTable != *inIndex) {
            return IndexAgreement::Disagree;
        }
    }
    return IndexAgreement::Agree;
}

} // namespace brennic::detail
