/*
 * Keeps a registry in an SQLite file: RegKeys holds the key tree by parent id under two fixed
 * roots, ids 1 and 2, and RegValues holds typed values per key; names are stored as written and
 * matched by their case-folded form. open prepares a private folder and owner-only file, connects,
 * switches to WAL and makes the schema once under a write lock. Each public operation goes through
 * inTransaction, which serialises callers on a mutex, begins a read or immediate write
 * transaction, checks the roots, runs the work and commits only when it returned Ok.
 */
#include "RegistryStore.h"

#include "platform/PrivateFolder.h"
#include "platform/QtDebugTrace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

// Both the engine's busy wait and the WAL switch loop give up after ten seconds.
constexpr int BusyTimeoutMs = 10000;
// Longest single name in a key path, in UTF-16 units.
constexpr qsizetype MaxKeyNameLength = 255;
// The user_version value once the schema is made; Schema sets the same number.
constexpr int SchemaVersion = 1;
// More than the store's statement texts.
constexpr std::size_t MostKeptStatements = 64;

// A statement acting on the key ?1 and every key below it, which it names "tree". UNION, not
// UNION ALL: each key is taken once, so that the walk ends even where a damaged store's
// parents loop. The roots are never in a tree: a store where one has a parent is refused.
std::string OnSubtree(const char* action)
{
    // Example: with key 5 under 2 and key 9 under 5, binding 5 gives tree = {5, 9}.
    return std::string("WITH RECURSIVE tree(id) AS (SELECT ?1 UNION "
                       "SELECT k.id FROM RegKeys k JOIN tree t ON k.parent = t.id) ") +
           action;
}

// AUTOINCREMENT keeps ids of deleted keys from being given again, so a stale key id cannot land on
// a new key; seq keeps values in the order they were first written.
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
    // May run several statements with no result rows wanted; a failure is traced with the SQL
    // text.
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        traceSqliteError(db, sql);
        return false;
    }
    return true;
}

// A kept statement for one use.
class Statement
{
public:
    // A null statement from take is traced here and makes every later step report Failed.
    Statement(KeptStatements& kept, const char* sql) : m_kept(kept), m_statement(kept.take(sql))
    {
        if (m_statement == nullptr) {
            traceSqliteError(kept.db(), sql);
        }
    }
    ~Statement() { m_kept.giveBack(m_statement); }

    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, qint64 number)
    {
        // Once one bind fails the rest are skipped and step reports Failed, so a chain of binds
        // needs only one check at the end.
        m_bound = m_bound && sqlite3_bind_int64(m_statement, index, number) == SQLITE_OK;
        return *this;
    }
    Statement& bind(int index, QStringView text)
    {
        // Length in bytes, two per UTF-16 unit; SQLITE_TRANSIENT makes the engine copy the text,
        // so the view need not outlive the call.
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
            // Includes constraint violations and busy timeouts; the statement's own SQL goes into
            // the trace.
            traceSqliteError(m_kept.db(), sqlite3_sql(m_statement));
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
    bool isNull(int column) const
    {
        return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
    }
    QString text(int column) const
    {
        // Names are mostly ASCII, which the file's UTF-8 holds as it is; others come back
        // exactly as they were stored through the engine's own conversion.
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        const QByteArrayView stored(bytes, sqlite3_column_bytes(m_statement, column));
        // Pure ASCII is the same bytes in UTF-8 and Latin-1, so it skips the engine's UTF-16
        // conversion.
        if (std::all_of(stored.begin(), stored.end(),
                        [](char byte) { return static_cast<unsigned char>(byte) < 0x80; })) {
            return QString::fromLatin1(stored);
        }
        const auto* units =
            static_cast<const char16_t*>(sqlite3_column_text16(m_statement, column));
        // bytes16 counts bytes, so halving gives UTF-16 units.
        return QString::fromUtf16(units, sqlite3_column_bytes16(m_statement, column) / 2);
    }
    QByteArray blob(int column) const
    {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
        return QByteArray(bytes, sqlite3_column_bytes(m_statement, column));
    }
    // The value of columns first (type) and first + 1 (data).
    RegValue value(int first) const
    {
        return {static_cast<RegType>(integer(first)), blob(first + 1)};
    }

private:
    KeptStatements& m_kept;
    sqlite3_stmt* m_statement;
    bool m_bound = true;
};

// Rolls back unless committed.
class Transaction
{
public:
    // The begin statement runs in the initialiser; m_open records whether it succeeded, and only
    // then is ROLLBACK or COMMIT ever issued.
    Transaction(KeptStatements& kept, const char* begin)
        : m_kept(kept), m_open(Statement(kept, begin).run())
    {
    }
    ~Transaction()
    {
        // Rolling back at scope exit undoes the work of any early return.
        if (m_open) {
            (void)Statement(m_kept, "ROLLBACK").run();
        }
    }

    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isOpen() const { return m_open; }
    bool commit()
    {
        // A failed COMMIT leaves m_open set, so the destructor still rolls back.
        m_open = !Statement(m_kept, "COMMIT").run();
        return !m_open;
    }

private:
    KeptStatements& m_kept;
    bool m_open;
};

int schemaVersion(KeptStatements& kept)
{
    Statement query(kept, "PRAGMA user_version");
    return query.step() == Statement::Step::Row ? static_cast<int>(query.integer(0)) : -1;
}

// The folder and the file are the user's alone, as the user's part of a registry is.
bool prepareFile(const QString& filePath)
{
    const QFileInfo info(filePath);
    if (!MakePrivateFolder(info.absolutePath())) {
        return false;
    }
    // NewOnly refuses an existing file, so one made by another process meanwhile is never
    // truncated; a new file is owner read/write only.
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
    // Output is cleared first, so a failed parse leaves an empty path.
    keyPath = {};
    // One trailing backslash is allowed: "A\B\" parses like "A\B"; an empty path names the
    // starting key itself.
    if (path.endsWith(u'\\')) {
        path.chop(1);
    }
    if (path.isEmpty()) {
        return RegResult::Ok;
    }
    for (QStringView name : path.tokenize(u'\\')) {
        // A doubled or leading backslash gives an empty name and refuses the whole path.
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
    // Full Unicode case folding, so matching ignores case beyond ASCII.
    return name.toString().toCaseFolded();
}

std::shared_ptr<RegistryStore> RegistryStore::open(const QString& filePath)
{
    if (!prepareFile(filePath)) {
        return nullptr;
    }
    sqlite3* db = nullptr;
    // READWRITE without CREATE: the file must already exist, which prepareFile saw to; NOMUTEX
    // leaves locking to this class's own mutex.
    const int opened = sqlite3_open_v2(QFile::encodeName(filePath).constData(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Made even when the open failed, so its destructor closes whatever handle sqlite3_open_v2
    // returned; the error is read from that handle first.
    std::shared_ptr<RegistryStore> store(new RegistryStore(db));
    if (opened != SQLITE_OK) {
        traceSqliteError(db, "open");
        return nullptr;
    }
    return store->setUp() ? store : nullptr;
}

RegistryStore::RegistryStore(sqlite3* db)
    : m_db(db), m_statements(std::make_unique<KeptStatements>(db, MostKeptStatements))
{
}

RegistryStore::~RegistryStore()
{
    // The statement cache goes first, before the connection it was built on is closed.
    m_statements.reset();
    sqlite3_close(m_db);
}

bool RegistryStore::setUp()
{
    // Lets each statement wait up to the timeout for another connection's lock instead of failing
    // at once.
    sqlite3_busy_timeout(m_db, BusyTimeoutMs);
    // In WAL mode NORMAL keeps the file consistent through a crash; only the last commits
    // before a power loss may be lost, as with the lazily flushed registry being replaced.
    if (!useWriteAheadLog() || !execute(m_db, "PRAGMA synchronous = NORMAL")) {
        return false;
    }
    const int version = schemaVersion(*m_statements);
    // A newer schema is accepted as it is.
    if (version >= SchemaVersion) {
        return true;
    }
    if (version < 0) {
        return false;
    }
    // Another process may be setting up the same new file: check again under the write lock.
    Transaction transaction(*m_statements, "BEGIN IMMEDIATE");
    if (!transaction.isOpen()) {
        return false;
    }
    // The schema is made only while still at version 0; if another process finished it first, the
    // transaction commits nothing.
    if (schemaVersion(*m_statements) == 0 && !execute(m_db, Schema)) {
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
        // Extended result codes keep the primary code in the low byte, so any busy variant
        // retries, every 5 ms until the deadline.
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
    // One connection serves all threads, so the mutex keeps each transaction and its kept
    // statements to one thread at a time.
    std::lock_guard lock(m_mutex);
    // IMMEDIATE takes the write lock at once, waiting through the busy timeout, so the work never
    // has to upgrade from a read lock midway.
    Transaction transaction(*m_statements, access == Access::Write ? "BEGIN IMMEDIATE" : "BEGIN");
    if (!transaction.isOpen()) {
        return RegResult::StoreFailed;
    }
    if (const RegResult roots = checkRoots(); roots != RegResult::Ok) {
        return roots;
    }
    const RegResult result = work();
    // Any result but Ok, NotFound included, rolls the transaction back.
    if (result != RegResult::Ok) {
        return result;
    }
    return transaction.commit() ? RegResult::Ok : RegResult::StoreFailed;
}

// Both roots are there and neither is a child: otherwise a root could be listed, opened or
// deleted as a key of its own tree, and everything beneath it would be lost. Looked at again
// only once another connection wrote the file.
RegResult RegistryStore::checkRoots()
{
    Statement version(*m_statements, "PRAGMA data_version");
    if (version.fetch() != RegResult::Ok) {
        return RegResult::StoreFailed;
    }
    const qint64 dataVersion = version.integer(0);
    // This connection's own commits leave data_version unchanged; roots are never in a tree, so
    // those commits cannot remove them.
    if (m_rootsSoundAt == dataVersion) {
        return RegResult::Ok;
    }
    Statement query(*m_statements,
                    "SELECT count(*) FROM RegKeys WHERE id IN (1, 2) AND parent IS NULL");
    if (query.fetch() != RegResult::Ok) {
        return RegResult::StoreFailed;
    }
    // Exactly the two roots, each without a parent; anything else is Damaged.
    if (query.integer(0) != 2) {
        return RegResult::Damaged;
    }
    m_rootsSoundAt = dataVersion;
    return RegResult::Ok;
}

RegResult RegistryStore::keyExists(qint64 key)
{
    Statement query(*m_statements, "SELECT 1 FROM RegKeys WHERE id = ?1");
    return query.bind(1, key).fetch();
}

RegResult RegistryStore::childKey(qint64 parent, const QString& folded, qint64& id)
{
    Statement query(*m_statements, "SELECT id FROM RegKeys WHERE parent = ?1 AND folded = ?2");
    const RegResult found = query.bind(1, parent).bind(2, folded).fetch();
    if (found == RegResult::Ok) {
        id = query.integer(0);
    }
    return found;
}

RegResult RegistryStore::lookUp(qint64 from, const KeyPath& path, qint64& id)
{
    // The starting key is checked first, so a key deleted elsewhere gives NotFound even for an
    // empty path.
    if (const RegResult exists = keyExists(from); exists != RegResult::Ok) {
        return exists;
    }
    return descend(from, path, id);
}

RegResult RegistryStore::descend(qint64 from, const KeyPath& path, qint64& id)
{
    id = from;
    for (const QString& folded : path.folded) {
        // Passing id as both input and output walks one level per name: from 1 with [software,
        // app] it reads 1's child software, then that key's child app.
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
        // Existing levels are walked and missing ones inserted under the last, all in one write
        // transaction, so a partial chain never commits.
        for (qsizetype i = 0; i < path.names.size(); ++i) {
            const RegResult found = childKey(id, path.folded[i], id);
            if (found == RegResult::Ok) {
                continue;
            }
            Statement insert(*m_statements,
                             "INSERT INTO RegKeys(parent, name, folded) VALUES(?1, ?2, ?3)");
            // A lookup failure other than NotFound fails the whole creation.
            if (found != RegResult::NotFound ||
                !insert.bind(1, id).bind(2, path.names[i]).bind(3, path.folded[i]).run()) {
                return RegResult::StoreFailed;
            }
            // The id the insert just assigned is the parent for the next name.
            id = sqlite3_last_insert_rowid(m_db);
        }
        return RegResult::Ok;
    });
}

RegResult RegistryStore::removeKey(qint64 from, const KeyPath& path, bool withSubkeys)
{
    // An empty path would name the starting key itself, possibly a root.
    if (path.isEmpty()) {
        return RegResult::InvalidName;
    }
    return inTransaction(Access::Write, [&] {
        qint64 id = 0;
        if (const RegResult found = lookUp(from, path, id); found != RegResult::Ok) {
            return found;
        }
        // Without subkeys, a key that has any child is refused with HasSubkeys.
        if (!withSubkeys) {
            Statement children(*m_statements, "SELECT 1 FROM RegKeys WHERE parent = ?1 LIMIT 1");
            switch (children.bind(1, id).fetch()) {
            case RegResult::Ok:
                return RegResult::HasSubkeys;
            case RegResult::NotFound:
                break;
            default:
                return RegResult::StoreFailed;
            }
        }
        // Built once, so the same texts go to the statement cache on every call.
        static const std::string DeleteValues =
            OnSubtree("DELETE FROM RegValues WHERE key IN tree");
        static const std::string DeleteKeys = OnSubtree("DELETE FROM RegKeys WHERE id IN tree");
        Statement values(*m_statements, DeleteValues.c_str());
        Statement keys(*m_statements, DeleteKeys.c_str());
        // Values go first: once the keys are gone, the tree could no longer find their values.
        return values.bind(1, id).run() && keys.bind(1, id).run() ? RegResult::Ok
                                                                  : RegResult::StoreFailed;
    });
}

RegResult RegistryStore::readValue(qint64 key, const QString& folded, RegValue& value)
{
    return inTransaction(Access::Read, [&] {
        Statement query(*m_statements,
                        "SELECT type, data FROM RegValues WHERE key = ?1 AND folded = ?2");
        const RegResult found = query.bind(1, key).bind(2, folded).fetch();
        if (found == RegResult::Ok) {
            value = query.value(0);
        }
        return found;
    });
}

bool RegistryStore::putValue(qint64 key, QStringView name, const RegValue& value)
{
    // Folds the name here for callers that have not folded it already.
    return putValue(key, name, foldName(name), value);
}

bool RegistryStore::putValue(qint64 key, QStringView name, const QString& folded,
                             const RegValue& value)
{
    // A new name inserts a row; an existing folded name keeps its row, its seq and its stored
    // spelling, and only takes the new type and data.
    Statement upsert(*m_statements, "INSERT INTO RegValues(key, name, folded, type, data) "
                                    "VALUES(?1, ?2, ?3, ?4, ?5) ON CONFLICT(key, folded) "
                                    "DO UPDATE SET type = excluded.type, data = excluded.data");
    return upsert.bind(1, key)
        .bind(2, name)
        .bind(3, folded)
        .bind(4, static_cast<qint64>(value.type))
        .bind(5, value.data)
        .run();
}

RegResult RegistryStore::deleteValueRow(qint64 key, const QString& folded)
{
    Statement remove(*m_statements, "DELETE FROM RegValues WHERE key = ?1 AND folded = ?2");
    if (!remove.bind(1, key).bind(2, folded).run()) {
        return RegResult::StoreFailed;
    }
    // sqlite3_changes tells whether a row matched: none is NotFound, not an error.
    return sqlite3_changes(m_db) > 0 ? RegResult::Ok : RegResult::NotFound;
}

RegResult RegistryStore::writeValue(qint64 key, QStringView name, const RegValue& value)
{
    return inTransaction(Access::Write, [&] {
        if (const RegResult exists = keyExists(key); exists != RegResult::Ok) {
            return exists;
        }
        return putValue(key, name, value) ? RegResult::Ok : RegResult::StoreFailed;
    });
}

RegResult RegistryStore::removeValue(qint64 key, const QString& folded)
{
    return inTransaction(Access::Write, [&] {
        if (const RegResult exists = keyExists(key); exists != RegResult::Ok) {
            return exists;
        }
        return deleteValueRow(key, folded);
    });
}

RegResult RegistryStore::writeValues(qint64 key, const QList<RegValueChange>& changes,
                                     QList<RegResult>& outcomes)
{
    // Every outcome starts at Ok; only refused changes are overwritten inside.
    outcomes = QList<RegResult>(changes.size(), RegResult::Ok);
    const RegResult result = inTransaction(Access::Write, [&] {
        if (const RegResult exists = keyExists(key); exists != RegResult::Ok) {
            return exists;
        }
        // Changes come grouped by key: each path is looked up once for its run of changes.
        // The same few value names come again and again, and are folded once each.
        std::vector<std::pair<QString, QString>> foldedNames;
        // Keeps each distinct name's folded form in first-seen order: changes named A, B, A fold A
        // and B once each.
        const auto folded = [&foldedNames](const QString& name) -> const QString& {
            const auto known =
                std::find_if(foldedNames.begin(), foldedNames.end(),
                             [&name](const auto& names) { return names.first == name; });
            return known != foldedNames.end()
                       ? known->second
                       : foldedNames.emplace_back(name, foldName(name)).second;
        };
        // The subkey of the run being handled; the empty optional makes the first change look its
        // path up.
        std::optional<QString> subkey;
        qint64 id = 0;
        RegResult found = RegResult::NotFound;
        for (qsizetype i = 0; i < changes.size(); ++i) {
            const RegValueChange& change = changes[i];
            // Only a change of subkey brings a new parse and descent; consecutive changes under
            // one subkey reuse id and found.
            if (change.subkey != subkey) {
                subkey = change.subkey;
                KeyPath path;
                found = KeyPath::parse(change.subkey, path);
                if (found == RegResult::Ok) {
                    found = descend(key, path, id);
                }
                // A store failure aborts everything; a bad or missing path only marks the changes
                // of its own run.
                if (found == RegResult::StoreFailed) {
                    return found;
                }
            }
            // A run whose subkey is missing records NotFound for each of its changes and writes
            // nothing for them.
            if (found != RegResult::Ok || !isValidValueName(change.name)) {
                outcomes[i] = found != RegResult::Ok ? found : RegResult::InvalidName;
                continue;
            }
            // A change with a value writes it; one without deletes the value, and a value already
            // missing is not an error.
            if (change.value) {
                if (!putValue(id, change.name, folded(change.name), *change.value)) {
                    return RegResult::StoreFailed;
                }
            } else if (deleteValueRow(id, folded(change.name)) == RegResult::StoreFailed) {
                return RegResult::StoreFailed;
            }
        }
        // Ok commits even when some outcomes record refusals.
        return RegResult::Ok;
    });
    // The transaction rolled back, so every change, even one marked Ok, reports the failure.
    if (result != RegResult::Ok) {
        outcomes.fill(result);
    }
    return result;
}

RegResult RegistryStore::listNames(qint64 key, const char* sql, QStringList& names)
{
    return inTransaction(Access::Read, [&] {
        if (const RegResult exists = keyExists(key); exists != RegResult::Ok) {
            return exists;
        }
        // Cleared only once the key is found, so a failed lookup leaves names as they were.
        names.clear();
        Statement query(*m_statements, sql);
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
    // Values come in the order they were first written, by seq.
    return listNames(key, "SELECT name FROM RegValues WHERE key = ?1 ORDER BY seq", names);
}

RegResult RegistryStore::listSubkeyNames(qint64 key, QStringList& names)
{
    // Subkeys come sorted by folded name, ties broken by creation id.
    return listNames(key, "SELECT name FROM RegKeys WHERE parent = ?1 ORDER BY folded, id", names);
}

RegResult RegistryStore::readValues(qint64 key, QList<RegNamedValue>& values)
{
    return inTransaction(Access::Read, [&] {
        if (const RegResult exists = keyExists(key); exists != RegResult::Ok) {
            return exists;
        }
        values.clear();
        Statement query(*m_statements,
                        "SELECT name, type, data FROM RegValues WHERE key = ?1 ORDER BY folded");
        query.bind(1, key);
        Statement::Step step;
        while ((step = query.step()) == Statement::Step::Row) {
            values.append({query.text(0), query.value(1)});
        }
        return step == Statement::Step::Done ? RegResult::Ok : RegResult::StoreFailed;
    });
}

RegResult RegistryStore::readSubkeyValues(qint64 key, QList<RegSubkeyValues>& subkeys)
{
    return inTransaction(Access::Read, [&] {
        if (const RegResult exists = keyExists(key); exists != RegResult::Ok) {
            return exists;
        }
        subkeys.clear();
        // A subkey without values comes once, with nulls for a value. Both orders are those
        // of the tables' own indexes, so nothing is sorted.
        Statement query(*m_statements, "SELECT k.id, k.name, v.name, v.type, v.data FROM RegKeys k "
                                       "LEFT JOIN RegValues v ON v.key = k.id WHERE k.parent = ?1 "
                                       "ORDER BY k.folded, k.id, v.folded");
        query.bind(1, key);
        std::optional<qint64> subkey;
        Statement::Step step;
        while ((step = query.step()) == Statement::Step::Row) {
            // Rows of one subkey are adjacent, ordered by k.id after k.folded, so a new id starts
            // a new entry.
            if (query.integer(0) != subkey) {
                subkey = query.integer(0);
                subkeys.append({query.text(1), {}});
            }
            // A null value name is the LEFT JOIN's single row for a subkey with no values.
            if (!query.isNull(2)) {
                subkeys.last().values.append({query.text(2), query.value(3)});
            }
        }
        return step == Statement::Step::Done ? RegResult::Ok : RegResult::StoreFailed;
    });
}

} // namespace platform
