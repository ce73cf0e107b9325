#pragma once

// A prepared statement with bound parameters, taken from the connection's kept statements
// and given back when it goes out of scope. It must end before its connection does.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

struct sqlite3_stmt;

namespace brennic::detail {

class SqlDatabase;

class SqlStatement
{
public:
    enum class Step
    {
        Row,
        Done,
        Failed
    };

    // Prepares sql and binds args to its parameters in order: integers as integers,
    // texts as UTF-8 texts. A statement that cannot be prepared or bound fails every step.
    template <typename... Args>
    SqlStatement(const SqlDatabase& db, const char* sql, const Args&... args)
        : SqlStatement(db, sql)
    {
        int index = 0;
        (bind(++index, args), ...);
    }
    SqlStatement(const SqlDatabase& db, const char* sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    bool isPrepared() const { return m_statement != nullptr; }

    // Once a step failed, every later step fails too: the engine would otherwise start the
    // statement again from its first row.
    [[nodiscard]] Step step();
    // Steps to the end; true when the statement ran without error.
    [[nodiscard]] bool execute();
    // Runs the prepared statement again, from the start, with args bound in place of the
    // earlier arguments: one preparation for many rows.
    template <typename... Args>
    [[nodiscard]] bool executeWith(const Args&... args)
    {
        rebind(args...);
        return execute();
    }
    // Starts the prepared statement again, with args bound in place of the earlier
    // arguments, for its rows to be stepped through anew.
    template <typename... Args>
    void rebind(const Args&... args)
    {
        restart();
        int index = 0;
        (bind(++index, args), ...);
    }

    // The rows the last completed write of the connection inserted, changed or deleted, those
    // of triggers left out.
    std::int64_t changedRows() const;

    // Column values of the current row. Integers are read as 64-bit values by the
    // engine's own conversion (text that is no number reads as 0).
    std::int64_t columnInt64(int column) const;
    // The value as a 32-bit integer, as the wallet's identifiers are; none, noted as damage,
    // when it lies outside that range.
    std::optional<int> columnInt32(int column) const;
    // The low 32 bits of the value, as a 32-bit column read gives them.
    int columnLow32(int column) const;
    bool columnIsNull(int column) const;
    // Whether the value is stored as an integer; asked before any other read of the column,
    // which may convert it.
    bool columnIsInteger(int column) const;
    // The UTF-8 text up to its first zero byte; empty for SQL null.
    std::string_view columnText(int column) const;
    // The same text, none for SQL null: one engine call where columnIsNull and columnText
    // take two.
    std::optional<std::string_view> columnValue(int column) const;
    // Room for the decimal text of any 64-bit integer.
    using IntegerDigits = std::array<char, 20>;
    // The same text, but that of an integer is written into digits here rather than
    // formatted and kept by the engine; the view lasts as long as digits and the row.
    std::optional<std::string_view> columnValue(int column, IntegerDigits& digits) const;

    // Binds one parameter (numbered from 1), for a statement whose parameters are counted
    // only at run time.
    void bind(int index, std::int64_t value);
    void bind(int index, int value) { bind(index, static_cast<std::int64_t>(value)); }
    void bind(int index, std::string_view utf8Text);
    void bind(int index, const char* utf8Text)
    {
        bind(index, std::string_view(utf8Text ? utf8Text : ""));
    }

private:
    void restart();

    const SqlDatabase& m_database;
    sqlite3_stmt* m_statement = nullptr;
    bool m_failed = false;
};

} // namespace brennic::detail
