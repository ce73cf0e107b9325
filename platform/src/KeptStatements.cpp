/*
 * Caches prepared SQLite statements by their SQL text: take hands out the kept statement and
 * empties its slot, and giveBack resets it, clears its bindings and refills the slot, adding a new
 * slot only while fewer than m_mostKept are kept. A statement taken stays the caller's until given
 * back; the destructor finalizes only those in slots.
 */
#include "platform/KeptStatements.h"

#include <sqlite3.h>
#include <string_view>
#include <utility>

namespace platform {

KeptStatements::~KeptStatements()
{
    for (const auto& [sql, statement] : m_statements) {
        sqlite3_finalize(statement);
    }
}

sqlite3_stmt* KeptStatements::take(const char* sql)
{
    const auto kept = m_statements.find(std::string_view(sql));
    if (kept != m_statements.end() && kept->second != nullptr) {
        // The slot is left empty, so a second take of the same text while this one is out prepares
        // a fresh statement.
        return std::exchange(kept->second, nullptr);
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

void KeptStatements::giveBack(sqlite3_stmt* statement)
{
    if (statement == nullptr) {
        return;
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    const std::string_view sql = sqlite3_sql(statement);
    const auto kept = m_statements.find(sql);
    if (kept == m_statements.end() && m_statements.size() < m_mostKept) {
        m_statements.emplace(std::string(sql), statement);
    } else if (kept != m_statements.end() && kept->second == nullptr) {
        kept->second = statement;
    } else {
        // A second one of the same text, used while the kept one was, or one too many.
        sqlite3_finalize(statement);
    }
}

} // namespace platform
