#include "SqlDatabase.h"

#include "BusyWait.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <utility>

namespace brennic::detail {

namespace {

// How long a wallet that another connection is writing, or another program holds for itself,
// is waited for.
constexpr int kBusyTimeoutMs = 10000;
constexpr std::chrono::milliseconds kLockRetryInterval{10};
// The longest text or row the engine hands out: a damaged file cannot make a load
// allocate more for one value.
constexpr int kMaxValueBytes = 16 * 1024 * 1024;
// The data layer uses fewer statement texts than this; more are not kept.
constexpr std::size_t kMaxKeptStatements = 64;

// Marks the file as in use. A program that copies or replaces wallet files holds the file for
// itself while it does, and may merely be asking whether it could: the mark waits for it as
// the engine waits for a writer, instead of failing the connection at once.
bool LockShared(int fd, bool& heldElsewhere)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    while (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            heldElsewhere = true;
            return false;
        }
        std::this_thread::sleep_for(kLockRetryInterval);
    }
    return true;
}

// Whether the path still names the file open as fd.
bool PathNamesOpenFile(const std::string& utf8Path, int fd)
{
    struct stat named = {};
    struct stat open = {};
    return ::stat(utf8Path.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

} // namespace

std::unique_ptr<SqlDatabase> SqlDatabase::Open(const std::string& utf8Path, bool* heldElsewhere)
{
    bool held = false;
    if (heldElsewhere != nullptr) {
        *heldElsewhere = false;
    }
    // A program that replaces the wallet holds the old file for itself across the rename, so
    // the mark waited for may be taken on a file that has lost its name: the file that has it
    // by then is opened instead, for as long as a busy file is waited for. The mark comes
    // first, so the engine opens the file marked.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    do {
        platform::UniqueFd lock(::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC));
        if (!lock.isValid() || !LockShared(lock.get(), held)) {
            if (heldElsewhere != nullptr) {
                *heldElsewhere = held;
            }
            return nullptr;
        }
        sqlite3* db = nullptr;
        // One thread at a time uses a connection, as it does the kept statements: the
        // engine's lock around every call would only cost time.
        const int rc = sqlite3_open_v2(utf8Path.c_str(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK || db == nullptr) {
            sqlite3_close(db);
            return nullptr;
        }
        if (!PathNamesOpenFile(utf8Path, lock.get())) {
            sqlite3_close(db);
            continue;
        }
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
        return std::unique_ptr<SqlDatabase>(new SqlDatabase(db, std::move(lock)));
    } while (std::chrono::steady_clock::now() < deadline);
    // Replaced again each time it was opened: another program keeps it busy.
    if (heldElsewhere != nullptr) {
        *heldElsewhere = true;
    }
    return nullptr;
}

SqlDatabase::~SqlDatabase()
{
    for (const auto& [sql, statement] : m_statements) {
        sqlite3_finalize(statement);
    }
    // An open transaction is rolled back by the engine when the connection closes.
    sqlite3_close_v2(m_db);
    m_lock.reset();
}

void SqlDatabase::waitWhileBusy(BusyWait& wait)
{
    wait.beginOperation();
    sqlite3_busy_handler(m_db, &BusyWait::onBusy, &wait);
}

bool SqlDatabase::restrictToOwner() const
{
    struct stat status = {};
    if (::fstat(m_lock.get(), &status) != 0) {
        return false;
    }
    const mode_t ownerOnly = status.st_mode & (S_IRUSR | S_IWUSR);
    return (status.st_mode & 07777) == ownerOnly || ::fchmod(m_lock.get(), ownerOnly) == 0;
}

int SqlDatabase::lastErrorCode() const
{
    return sqlite3_errcode(m_db) & 0xff;
}

sqlite3_stmt* SqlDatabase::takeStatement(const char* sql) const
{
    const auto kept = m_statements.find(std::string_view(sql));
    if (kept != m_statements.end() && kept->second != nullptr) {
        return std::exchange(kept->second, nullptr);
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

void SqlDatabase::giveBackStatement(sqlite3_stmt* statement) const
{
    if (statement == nullptr) {
        return;
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    const std::string_view sql = sqlite3_sql(statement);
    const auto kept = m_statements.find(sql);
    if (kept == m_statements.end() && m_statements.size() < kMaxKeptStatements) {
        m_statements.emplace(std::string(sql), statement);
    } else if (kept != m_statements.end() && kept->second == nullptr) {
        kept->second = statement;
    } else {
        // A second one of the same text, used while the kept one was.
        sqlite3_finalize(statement);
    }
}

bool SqlDatabase::execute(const char* sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::int64_t SqlDatabase::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

bool SqlDatabase::runKept(const char* sql) const
{
    sqlite3_stmt* statement = takeStatement(sql);
    if (statement == nullptr) {
        return false;
    }
    const int result = sqlite3_step(statement);
    giveBackStatement(statement);
    return result == SQLITE_DONE;
}

bool SqlDatabase::beginTransaction()
{
    const char* sql = m_depth == 0 ? "BEGIN IMMEDIATE" : "SAVEPOINT nested";
    if (!runKept(sql)) {
        return false;
    }
    ++m_depth;
    return true;
}

bool SqlDatabase::commitTransaction()
{
    if (m_depth == 0) {
        return false;
    }
    if (sqlite3_get_autocommit(m_db) != 0) {
        // The engine already rolled the whole transaction back (for instance on a full disk).
        m_depth = 0;
        return false;
    }
    const char* sql = m_depth == 1 ? "COMMIT" : "RELEASE nested";
    if (!runKept(sql)) {
        return false;
    }
    --m_depth;
    return true;
}

bool SqlDatabase::rollbackTransaction()
{
    if (m_depth == 0) {
        return false;
    }
    if (sqlite3_get_autocommit(m_db) != 0) {
        m_depth = 0;
        return true;
    }
    const bool rolledBack = m_depth == 1
                                ? runKept("ROLLBACK")
                                : runKept("ROLLBACK TO nested") && runKept("RELEASE nested");
    if (!rolledBack) {
        return false;
    }
    --m_depth;
    return true;
}

} // namespace brennic::detail
