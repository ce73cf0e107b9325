#pragma once

// The engine connection of an open wallet.

#include "platform/UniqueFd.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace brennic::detail {

class BusyWait;

class SqlDatabase
{
public:
    // Opens an existing database file for reading and writing; never creates one. While
    // open, the file carries a shared advisory lock (flock), by which other programs tell
    // that it is in use; they hold it exclusively while they replace it. Busy files are
    // waited for a while. Null when the engine cannot open the file or another program
    // holds it exclusively; heldElsewhere (when given) then tells which. A file replaced
    // while it is being opened is never the one opened: the file the path names once the mark
    // is taken is.
    static std::unique_ptr<SqlDatabase> Open(const std::string& utf8Path,
                                             bool* heldElsewhere = nullptr);

    ~SqlDatabase();
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;

    sqlite3* handle() const { return m_db; }

    // From now on a wallet that another program holds is waited for as wait says, instead of
    // a fixed time per statement; wait must outlive the connection.
    void waitWhileBusy(BusyWait& wait);

    // Runs statements that return no rows; true when all of them succeeded.
    [[nodiscard]] bool execute(const char* sql);

    std::int64_t lastInsertRowId() const;
    // The engine's primary result code of the last failed call.
    int lastErrorCode() const;
    // Takes every access right from the group and others; the engine creates its journals
    // with the file's rights.
    [[nodiscard]] bool restrictToOwner() const;

    // Transactions nest: the outermost level is a real transaction, every inner level
    // a savepoint, so an inner rollback undoes only its own statements.
    [[nodiscard]] bool beginTransaction();
    [[nodiscard]] bool commitTransaction();
    [[nodiscard]] bool rollbackTransaction();
    int transactionDepth() const { return m_depth; }

    // Prepared statements are kept for the connection's life, one idle statement per SQL
    // text: a statement is taken for one use (prepared on first use, or when the kept one
    // is in use) and given back, reset and without its bindings. Null when sql cannot be
    // prepared. Every statement is given back before the connection ends.
    sqlite3_stmt* takeStatement(const char* sql) const;
    void giveBackStatement(sqlite3_stmt* statement) const;

private:
    // Runs a statement without parameters or rows through the kept statements, so that the
    // transaction statements run often are parsed once.
    bool runKept(const char* sql) const;

    SqlDatabase(sqlite3* db, platform::UniqueFd lock) : m_db(db), m_lock(std::move(lock)) {}

    sqlite3* m_db;
    // Closing any descriptor of the file drops the engine's own POSIX locks on it, so this
    // one is closed only after the engine's connection.
    platform::UniqueFd m_lock;
    int m_depth = 0;
    // By SQL text; null while the kept statement is in use.
    mutable std::map<std::string, sqlite3_stmt*, std::less<>> m_statements;
};

} // namespace brennic::detail
