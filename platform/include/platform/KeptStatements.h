#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The prepared statements of one SQLite connection, each text prepared once for the
// connection's life: a statement is taken for one use and given back reset and without its
// bindings. A text taken while its kept statement is in use gets one of its own for that use,
// and so does every text beyond the first mostKept. All are finalized with this object, which
// ends before its connection.
class KeptStatements
{
public:
    KeptStatements(sqlite3* db, std::size_t mostKept) : m_db(db), m_mostKept(mostKept) {}
    ~KeptStatements();
    KeptStatements(const KeptStatements&) = delete;
    KeptStatements& operator=(const KeptStatements&) = delete;

    sqlite3* db() const { return m_db; }
    // Null when sql cannot be prepared; the connection then holds the engine's message.
    sqlite3_stmt* take(const char* sql);
    void giveBack(sqlite3_stmt* statement);

private:
    sqlite3* m_db;
    std::size_t m_mostKept;
    // By SQL text; null while the kept statement is in use.
    std::map<std::string, sqlite3_stmt*, std::less<>> m_statements;
};

} // namespace platform
