#include "RegistryStore.h"

#include "platform/PrivateFolder.h"
#include "platform/QtDebugTrace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <sqlite3.h>
#include <string>
#include <thread>

namespace platform {
namespace {

constexpr int BusyTimeoutMs = 10000;
constexpr qsizetype MaxKeyNameLength = 255;
constexpr int SchemaVersion = 1;

// A statement acting on the key ?1 and every key below it, which it names "tree". UNION, not
// UNION ALL: each key is taken once, so that the walk ends even where a damaged store's
// parents loop. The roots are never in a tree: a store where one has a parent is refused.
std::string OnSubtree(const char* action)
{
    return std::string("WITH RECURSIVE tree(id) AS (SELECT ?1 UNION "
                       "SELECT k.id FROM RegKeys k JOIN tree t ON k.parent = t.id) ") +
           action;
}

constexpr const char* Schema = R"sql(
CREATE TABLE RegKeys(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    parent INTEGER,
    name TEXT NOT NULL,
    folded TEXT NOT NULL,
    UNIQUE(parent, folded));
CREATE TABLE RegValues(
    seq INTEGER PRIMARY KEY,
    key INTEGER NOT NULL,
    name TEXT NOT NULL,
    folded TEXT NOT NULL,
    type INTEGER NOT NULL,
    data BLOB NOT NULL,
    UNIQUE(key, folded));
INSERT INTO RegKeys(id, parent, name, folded) VALUES
    (1, NULL, 'HKEY_CURRENT_USER', 'hkey_current_user'),
    (2, NULL, 'HKEY_LOCAL_MACHINE', 'hkey_local_machine');
PRAGMA user_version = 1;
)sql";

void traceSqliteError(sqlite3* db, const char* what)
{
    DebugTrace(QStringLiteral("\nRegistry: %1 failed: %2\n")
                   .arg(QString::fromUtf8(what), QString::fromUtf8(sqlite3_errmsg(db))));
}

bool execute(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        traceSqliteError(db, sql);
        return false;
    }
    return true;
}

class Statement
{
public:
    Statement(sqlite3* db, const char* sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
            traceSqliteError(db, sql);
        }
    }
    ~Statement() { sqlite3_finalize(m_statement); }

    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, qint64 number)
    {
        m_bound = m_bound && sqlite3_bind_int64(m_statement, index, number) == SQLITE_OK;
        return *this;
    }
    Statement& bind(int index, QStringView text)
    {
        m_bound = m_bound && sqlite3_bind_text16(m_statement, index, text.utf16(),
                                                 static_cast<int>(text.size() * 2),
                                                 SQLITE_TRANSIENT) == SQLITE_OK;
        return *this;
    }
    Statement& bind(int index, const QByteArray& bytes)
    {
        m_bound = m_bound &&
                  sqlite3_bind_blob(m_statement, index, bytes.constData(),
                                    static_cast<int>(bytes.size()), SQLITE_TRANSIENT) == SQLITE_OK;
        return *this;
    }

    enum class Step
    {
        Row,
        Done,
        Failed,
    };

    Step step()
    {
        if (m_statement == nullptr || !m_bound) {
            return Step::Failed;
        }
        switch (sqlite3_step(m_statement)) {
        case SQLITE_ROW:
            return Step::Row;
        case SQLITE_DONE:
            return Step::Done;
        default:
            traceSqliteError(m_db, sqlite3_sql(m_statement));
            return Step::Failed;
        }
    }

    // Runs a statement that returns no rows.
    bool run() { return step() == Step::Done; }

    // Steps to the first row: Ok when there is one to read, NotFound when there is none.
    [[nodiscard]] RegResult fetch()
    {
        switch (step()) {
        case Step::Row:
            return RegResult::Ok;
        case Step::Done:
            return RegResult::NotFound;
        case Step::Failed:
            break;
        }
        return RegResult::StoreFailed;
    }

    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    QString text(int column) const
    {
        const auto* units =
            static_cast<const char16_t*>(sqlite3_column_text16(m_statement, column));
        const int bytes = sqlite3_column_bytes16(m_statement, column);
        return QString::fromUtf16(units, bytes / 2);
    }
    QByteArray blob(int column) const
    {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
        return QByteArray(bytes, sqlite3_column_bytes(m_statement, column));
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
    bool m_bound = true;
};

// Rolls back unless committed.
class Transaction
{
public:
    Transaction(sqlite3* db, const char* begin) : m_db(db), m_open(execute(db, begin)) {}
    ~Transaction()
    {
        if (m_open) {
            execute(m_db, "ROLLBACK");
        }
    }

    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isOpen() const { return m_open; }
    bool commit()
    {
        m_open = !execute(m_db, "COMMIT");
        return !m_open;
    }

private:
    sqlite3* m_db;
    bool m_open;
};

int schemaVersion(sqlite3* db)
{
    Statement query(db, "PRAGMA user_version");
    return query.step() == Statement::Step::Row ? static_cast<int>(query.integer(0)) : -1;
}

// The folder and the file are the user's alone, as the user's part of a registry is.
bool prepareFile(const QString& filePath)
{
    const QFileInfo info(filePath);
    if (!MakePrivateFolder(info.absolutePath())) {
        return false;
    }
    if (!info.exists()) {
        QFile file(filePath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            return info.exists();
        }
    }
    return true;
}

} // namespace

RegResult KeyPath::parse(QStringView path, KeyPath& keyPath)
{
    keyPath = {};
    if (path.endsWith(u'\\')) {
        path.chop(1);
    }
    if (path.isEmpty()) {
        return RegResult::Ok;
    }
    for (QStringView name : path.tokenize(u'\\')) {
        if (name.isEmpty() || name.size() > MaxKeyNameLength) {
            keyPath = {};
            return RegResult::InvalidName;
        }
        keyPath.names.append(name.toString());
        keyPath.folded.append(foldName(name));
    }
    return RegResult::Ok;
}

QString foldName(QStringView name)
{
    return name.toString().toCaseFolded();
}

std::shared_ptr<RegistryStore> RegistryStore::open(const QString& filePath)
{
    if (!prepareFile(filePath)) {
        return nullptr;
    }
    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(filePath).constData(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    std::shared_ptr<RegistryStore> store(new RegistryStore(db));
    if (opened != SQLITE_OK) {
        traceSqliteError(db, "open");
        return nullptr;
    }
    return store->setUp() ? store : nullptr;
}

RegistryStore::RegistryStore(sqlite3* db) : m_db(db) {}

RegistryStore::~RegistryStore()
{
    sqlite3_close(m_db);
}

bool RegistryStore::setUp()
{
    sqlite3_busy_timeout(m_db, BusyTimeoutMs);
    // In WAL mode NORMAL keeps the file consistent through a crash; only the last commits
    // before a power loss may be lost, as with the lazily flushed registry being replaced.
    if (!useWriteAheadLog() || !execute(m_db, "PRAGMA synchronous = NORMAL")) {
        return false;
    }
    const int version = schemaVersion(m_db);
    if (version >= SchemaVersion) {
        return true;
    }
    if (version < 0) {
        return false;
    }
    // Another process may be setting up the same new file: check again under the write lock.
    Transaction transaction(m_db, "BEGIN IMMEDIATE");
    if (!transaction.isOpen()) {
        return false;
    }
    if (schemaVersion(m_db) == 0 && !execute(m_db, Schema)) {
        return false;
    }
    return transaction.commit();
}

// Switching a file to WAL needs it alone for a moment. SQLite reports "busy" at once, without
// waiting, when another connection is setting up the same new file, so the wait is here.
bool RegistryStore::useWriteAheadLog()
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(BusyTimeoutMs);
    for (;;) {
        QByteArray mode;
        const auto keepMode = [](void* out, int, char** values, char**) {
            *static_cast<QByteArray*>(out) = values[0];
            return 0;
        };
        const int result =
            sqlite3_exec(m_db, "PRAGMA journal_mode = WAL", keepMode, &mode, nullptr);
        if (result == SQLITE_OK && mode == "wal") {
            return true;
        }
        if ((result & 0xFF) != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline) {
            traceSqliteError(m_db, "PRAGMA journal_mode = WAL");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

template <typename Work>
RegResult RegistryStore::inTransaction(Access access, Work&& work)
{
    std::lock_guard lock(m_mutex);
    Transaction transaction(m_db, access == Access::Write ? "BEGIN IMMEDIATE" : "BEGIN");
    if (!transaction.isOpen()) {
        return RegResult::StoreFailed;
    }
    if (const RegResult roots = checkRoots(); roots != RegResult::Ok) {
        return roots;
    }
    const RegResult result = work();
    if (result != RegResult::Ok) {
        return result;
    }
    return transaction.commit() ? RegResult::Ok : RegResult::StoreFailed;
}

// Both roots are there and neither is a child: otherwise a root could be listed, opened or
// deleted as a key of its own tree, and everything beneath it would be lost.
RegResult RegistryStore::checkRoots()
{
    Statement query(m_db, "SELECT count(*) FROM RegKeys WHERE id IN (1, 2) AND parent IS NULL");
    if (query.fetch() != RegResult::Ok) {
        return RegResult::StoreFailed;
    }
    return query.integer(0) == 2 ? RegResult::Ok : RegResult::Damaged;
}

RegResult RegistryStore::keyExists(qint64 key)
{
    Statement query(m_db, "SELECT 1 FROM RegKeys WHERE id = ?1");
    return query.bind(1, key).fetch();
}

RegResult RegistryStore::childKey(qint64 parent, const QString& folded, qint64& id)
{
    Statement query(m_db, "SELECT id FROM RegKeys WHERE parent = ?1 AND folded = ?2");
    const RegResult found = query.bind(1, parent).bind(2, folded).fetch();
    if (found == RegResult::Ok) {
        id = query.integer(0);
    }
    return found;
}

RegResult RegistryStore::lookUp(qint64 from, const KeyPath& path, qint64& id)
{
    if (const RegResult exists = keyExists(from); exists != RegResult::Ok) {
        return exists;
    }
    id = from;
    for (const QString& folded : path.folded) {
        if (const RegResult found = childKey(id, folded, id); found != RegResult::Ok) {
            return found;
        }
    }
    return RegResult::Ok;
}

RegResult RegistryStore::findKey(qint64 from, const KeyPath& path, qint64& id)
{
    return inTransaction(Access::Read, [&] { return lookUp(from, path, id); });
}

RegResult RegistryStore::createKey(qint64 from, const KeyPath& path, qint64& id)
{
    return inTransaction(Access::Write, [&] {
        if (const RegResult exists = keyExists(from); exists != RegResult::Ok) {
            return exists;
        }
        id = from;
        for (qsizetype i = 0; i < path.names.size(); ++i) {
            const RegResult found = childKey(id, path.folded[i], id);
            if (found == RegResult::Ok) {
                continue;
            }
            Statement insert(m_db, "INSERT INTO RegKeys(parent, name, folded) VALUES(?1, ?2, ?3)");
            if (found != RegResult::NotFound ||
                !insert.bind(1, id).bind(2, path.names[i]).bind(3, path.folded[i]).run()) {
                return RegResult::StoreFailed;
            }
            id = sqlite3_last_insert_rowid(m_db);
        }
        return RegResult::Ok;
    });
}

RegResult RegistryStore::removeKey(qint64 from, const KeyPath& path, bool withSubkeys)
{
    if (path.isEmpty()) {
        return RegResult::InvalidName;
    }
    return inTransaction(Access::Write, [&] {
        qint64 id = 0;
        if (const RegResult found = lookUp(from, path, id); found != RegResult::Ok) {
            return found;
        }
        if (!withSubkeys) {
            Statement children(m_db, "SELECT 1 FROM RegKeys WHERE parent = ?1 LIMIT 1");
            switch (children.bind(1, id).fetch()) {
            case RegResult::Ok:
                return RegResult::HasSubkeys;
            case RegResult::NotFound:
                break;
            default:
                return RegResult::StoreFailed;
            }
        }
        Statement values(m_db, OnSubtree("DELETE FROM RegValues WHERE key IN tree").c_str());
        Statement keys(m_db, OnSubtree("DELETE FROM RegKeys WHERE id IN tree").c_str());
        return values.bind(1, id).run() && keys.bind(1, id).run() ? RegResult::Ok
                                                                  : RegResult::StoreFailed;
    });
}

RegResult RegistryStore::readValue(qint64 key, const QString& folded, RegValue& value)
{
    return inTransaction(Access::Read, [&] {
        Statement query(m_db, "SELECT type, data FROM RegValues WHERE key = ?1 AND folded = ?2");
        const RegResult found = query.bind(1, key).bind(2, folded).fetch();
        if (found == RegResult::Ok) {
            value.type = static_cast<RegType>(query.integer(0));
            value.data = query.blob(1);
        }
        return found;
    });
}

RegResult RegistryStore::writeValue(qint64 key, QStringView name, const RegValue& value)
{
    return inTransaction(Access::Write, [&] {
        if (const RegResult exists = keyExists(key); exists != RegResult::Ok) {
            return exists;
        }
        Statement upsert(m_db, "INSERT INTO RegValues(key, name, folded, type, data) "
                               "VALUES(?1, ?2, ?3, ?4, ?5) ON CONFLICT(key, folded) "
                               "DO UPDATE SET type = excluded.type, data = excluded.data");
        upsert.bind(1, key)
            .bind(2, name)
            .bind(3, foldName(name))
            .bind(4, static_cast<qint64>(value.type))
            .bind(5, value.data);
        return upsert.run() ? RegResult::Ok : RegResult::StoreFailed;
    });
}

RegResult RegistryStore::removeValue(qint64 key, const QString& folded)
{
    return inTransaction(Access::Write, [&] {
        if (const RegResult exists = keyExists(key); exists != RegResult::Ok) {
            return exists;
        }
        Statement remove(m_db, "DELETE FROM RegValues WHERE key = ?1 AND folded = ?2");
        if (!remove.bind(1, key).bind(2, folded).run()) {
            return RegResult::StoreFailed;
        }
        return sqlite3_changes(m_db) > 0 ? RegResult::Ok : RegResult::NotFound;
    });
}

RegResult RegistryStore::listNames(qint64 key, const char* sql, QStringList& names)
{
    return inTransaction(Access::Read, [&] {
        if (const RegResult exists = keyExists(key); exists != RegResult::Ok) {
            return exists;
        }
        names.clear();
        Statement query(m_db, sql);
        query.bind(1, key);
        Statement::Step step;
        while ((step = query.step()) == Statement::Step::Row) {
            names.append(query.text(0));
        }
        return step == Statement::Step::Done ? RegResult::Ok : RegResult::StoreFailed;
    });
}

RegResult RegistryStore::listValueNames(qint64 key, QStringList& names)
{
    return listNames(key, "SELECT name FROM RegValues WHERE key = ?1 ORDER BY seq", names);
}

RegResult RegistryStore::listSubkeyNames(qint64 key, QStringList& names)
{
    return listNames(key, "SELECT name FROM RegKeys WHERE parent = ?1 ORDER BY folded, id", names);
}

} // namespace platform
