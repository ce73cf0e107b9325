#pragma once

// The engine connection of an open wallet.

#include <cstdint>
#include <memory>
#include <string>

struct sqlite3;

namespace brennic::detail {

class SqlDatabase
{
public:
    // Opens an existing database file for reading and writing; never creates one.
    // Null when the engine cannot open it.
    static std::unique_ptr<SqlDatabase> Open(const std::string& utf8Path);

    ~SqlDatabase();
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    sqlite3* handle() const { return m_db; }

    // Runs statements that return no rows; true when all of them succeeded.
    bool execute(const char* sql);

    std::int64_t lastInsertRowId() const;

    // Transactions nest: the outermost level is a real transaction, every inner level
    // a savepoint, so an inner rollback undoes only its own statements.
    bool beginTransaction();
    bool commitTransaction();
    bool rollbackTransaction();
    int transactionDepth() const { return m_depth; }

private:
    explicit SqlDatabase(sqlite3* db) : m_db(db) {}

    sqlite3* m_db;
    int m_depth = 0;
};

} // namespace brennic::detail
