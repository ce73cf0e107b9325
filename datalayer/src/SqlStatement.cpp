/*
 * Wraps one prepared statement borrowed by its SQL text from the connection's kept statements and
 * given back by the destructor, so the wrapper must end before the connection does. A failed bind
 * or step sets a flag that makes every later step return Failed, until restart resets the
 * statement and clears its bindings. Column readers work on the current row only. The 32-bit read
 * is range-checked and notes damage. The text reads tell SQL null apart from empty text, and they
 * let an integer's digits be written into the caller's buffer.
 */
#include "SqlStatement.h"

#include "SqlDatabase.h"

#include <charconv>
#include <sqlite3.h>

namespace brennic::detail {

SqlStatement::SqlStatement(const SqlDatabase& db, const char* sql)
    : m_database(db), m_statement(db.takeStatement(sql))
{
}

SqlStatement::~SqlStatement()
{
    m_database.giveBackStatement(m_statement);
}

void SqlStatement::bind(int index, std::int64_t value)
{
    // A statement that could not be prepared counts as a failed bind, so its first step already
    // reports Failed.
    if (m_statement == nullptr || sqlite3_bind_int64(m_statement, index, value) != SQLITE_OK) {
        m_failed = true;
    }
}

void SqlStatement::bind(int index, std::string_view utf8Text)
{
    // A zero-length text is still a text, never SQL null.
    const char* data = utf8Text.data() != nullptr ? utf8Text.data() : "";
    // With SQLITE_TRANSIENT the engine copies the text, so the view need not outlive this call.
    if (m_statement == nullptr || sqlite3_bind_text64(m_statement, index, data, utf8Text.size(),
                                                      SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK) {
        m_failed = true;
    }
}

SqlStatement::Step SqlStatement::step()
{
    if (m_statement == nullptr || m_failed) {
        return Step::Failed;
    }
    switch (const int result = sqlite3_step(m_statement)) {
    case SQLITE_ROW:
        return Step::Row;
    case SQLITE_DONE:
        return Step::Done;
    default:
        m_database.noteFailure(result);
        m_failed = true;
        return Step::Failed;
    }
}

void SqlStatement::restart()
{
    if (m_statement == nullptr) {
        return;
    }
    sqlite3_reset(m_statement);
    // Clearing the bindings makes every parameter that is not rebound run as SQL null.
    sqlite3_clear_bindings(m_statement);
    m_failed = false;
}

bool SqlStatement::execute()
{
    Step result = step();
    // Any rows are stepped over and dropped, so a query also runs to its end.
    while (result == Step::Row) {
        result = step();
    }
    return result == Step::Done;
}

std::int64_t SqlStatement::columnInt64(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

std::optional<int> SqlStatement::columnInt32(int column) const
{
    const std::int64_t value = columnInt64(column);
    // For example, 2147483648 lies outside the range and yields none.
    if (value < INT32_MIN || value > INT32_MAX) {
        m_database.noteDamage();
        return std::nullopt;
    }
    return static_cast<int>(value);
}

int SqlStatement::columnLow32(int column) const
{
    // Keeps only the low 32 bits: 4294967297 (2^32 + 1) reads as 1, and -1 stays -1.
    return static_cast<int>(static_cast<std::uint32_t>(columnInt64(column)));
}

bool SqlStatement::columnIsNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

bool SqlStatement::columnIsInteger(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_INTEGER;
}

std::int64_t SqlStatement::changedRows() const
{
    return m_statement != nullptr ? sqlite3_changes64(sqlite3_db_handle(m_statement)) : 0;
}

std::string_view SqlStatement::columnText(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    // The view stops at the first zero byte, since it is measured as a C string.
    return text != nullptr ? std::string_view(text) : std::string_view();
}

std::optional<std::string_view> SqlStatement::columnValue(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (text != nullptr) {
        return std::string_view(text);
    }
    // No text is handed out for SQL null, nor for a value that cannot be read as text.
    if (columnIsNull(column)) {
        return std::nullopt;
    }
    return std::string_view();
}

std::optional<std::string_view> SqlStatement::columnValue(int column, IntegerDigits& digits) const
{
    // The type is checked before any read, because reading the value as text would convert it.
    if (sqlite3_column_type(m_statement, column) != SQLITE_INTEGER) {
        return columnValue(column);
    }
    // The engine's own text of an integer is its plain decimal form.
    const auto written =
        std::to_chars(digits.data(), digits.data() + digits.size(), columnInt64(column));
    return std::string_view(digits.data(), static_cast<std::size_t>(written.ptr - digits.data()));
}

} // namespace brennic::detail
