#pragma once

// Digests of what the wallet file stores: of a table read through its indexes and without
// them, to find indexes that no longer agree with their tables, and of the stored rows of
// one object, to find objects another program changed since they were loaded.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brennic::detail {

class SqlDatabase;
class SqlStatement;

// A running digest of a sequence of column values; a null value differs from every text.
class ColumnDigest
{
public:
    void add(std::optional<std::string_view> value);
    // The columns first to first + columnCount - 1 of the statement's current row, in order.
    void addColumns(const SqlStatement& row, int first, int columnCount);
    // One value row of a card, its field and its value, as add gives them; the fields are
    // also kept apart, in order, in the layout.
    void addValueRow(std::optional<std::string_view> field, std::optional<std::string_view> value);
    // Where one query's rows end, after count rows.
    void endRows(int count);
    std::uint64_t value() const { return m_hash; }
    // A digest of the fields of the value rows added, in order.
    std::uint64_t layout() const;

private:
    void mix(const void* data, std::size_t size);

    std::uint64_t m_hash = 14695981039346656037ULL;
    std::uint64_t m_layout = 14695981039346656037ULL;
    std::uint64_t m_valueRows = 0;
};

// One stored value row of a card: its row identifier and its field identifier when that is
// stored as an integer.
struct StoredValueRow
{
    std::int64_t rowId = 0;
    std::optional<std::int64_t> fieldId;
};

// What a save needs to know of a card's stored rows besides their digest.
struct StoredCardRows
{
    // Its category when one row holds the card and its category is stored as an integer.
    std::optional<std::int64_t> categoryId;
    std::vector<StoredValueRow> values;
};

// Whether a trigger acts on a write to any of the wallet's tables: none of ours does, and one
// that does can change or drop what a save writes behind its back. None when the schema
// cannot be read.
std::optional<bool> WalletTablesHaveTriggers(SqlDatabase& database);

// True when the card tables hold exactly the texts and integers a save binds to them, so
// that a read of the rows it wrote would give back what it bound: the columns are declared
// as the template wallet declares them (no conversion of a bound text to a number, nor of
// a bound integer to a real) and no trigger acts on a write to those tables. False also
// when the declarations cannot be read.
bool CardRowsStoreAsBound(SqlDatabase& database);

enum class IndexAgreement
{
    Agree,
    Disagree,
    // The comparison could not be read.
    Unreadable,
};

// Compares every index of the table with the table itself: each must list exactly the
// table's rows with the values of every column it indexes. An index that lost, kept or
// changed entries behind the table's back makes lookups through it find less than the
// table holds, or another row's.
// engineCode receives the engine's result code of a read that failed.
IndexAgreement CompareIndexesWithTable(SqlDatabase& database, const char* table, int& engineCode);

} // namespace brennic::detail
