#pragma once

#include "platform/KeptStatements.h"
#include "platform/Registry.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <optional>

struct sqlite3;

namespace platform {

// A key path split into its names, each with its case-folded form for lookups.
struct KeyPath
{
    QStringList names;
    QStringList folded;

    [[nodiscard]] static RegResult parse(QStringView path, KeyPath& keyPath);
    bool isEmpty() const { return names.isEmpty(); }
};

// The case-folded form under which key and value names are compared.
QString foldName(QStringView name);

inline bool isValidValueName(QStringView name)
{
    constexpr qsizetype MaxValueNameLength = 16383;
    return name.size() <= MaxValueNameLength;
}

// The SQLite file behind one machine's registry. Every operation runs in its own
// transaction (writes take the write lock at once), so a reader never sees half a change
// and concurrent writers from other processes wait for each other instead of failing.
class RegistryStore
{
public:
    static constexpr qint64 CurrentUserId = 1;
    static constexpr qint64 LocalMachineId = 2;

    // Null when the file cannot be opened or set up.
    static std::shared_ptr<RegistryStore> open(const QString& filePath);
    ~RegistryStore();

    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    [[nodiscard]] RegResult findKey(qint64 from, const KeyPath& path, qint64& id);
    [[nodiscard]] RegResult createKey(qint64 from, const KeyPath& path, qint64& id);
    [[nodiscard]] RegResult removeKey(qint64 from, const KeyPath& path, bool withSubkeys);

    [[nodiscard]] RegResult readValue(qint64 key, const QString& folded, RegValue& value);
    [[nodiscard]] RegResult writeValue(qint64 key, QStringView name, const RegValue& value);
    [[nodiscard]] RegResult removeValue(qint64 key, const QString& folded);
    // The changes under key, as RegKey::setValues makes them.
    [[nodiscard]] RegResult writeValues(qint64 key, const QList<RegValueChange>& changes,
                                        QList<RegResult>& outcomes);

    [[nodiscard]] RegResult listValueNames(qint64 key, QStringList& names);
    [[nodiscard]] RegResult listSubkeyNames(qint64 key, QStringList& names);
    [[nodiscard]] RegResult readValues(qint64 key, QList<RegNamedValue>& values);
    [[nodiscard]] RegResult readSubkeyValues(qint64 key, QList<RegSubkeyValues>& subkeys);

private:
    enum class Access
    {
        Read,
        Write,
    };

    explicit RegistryStore(sqlite3* db);

    bool setUp();
    bool useWriteAheadLog();
    template <typename Work>
    [[nodiscard]] RegResult inTransaction(Access access, Work&& work);

    [[nodiscard]] RegResult checkRoots();
    [[nodiscard]] RegResult keyExists(qint64 key);
    [[nodiscard]] RegResult childKey(qint64 parent, const QString& folded, qint64& id);
    [[nodiscard]] RegResult lookUp(qint64 from, const KeyPath& path, qint64& id);
    // The same from a key known to exist.
    [[nodiscard]] RegResult descend(qint64 from, const KeyPath& path, qint64& id);
    [[nodiscard]] RegResult listNames(qint64 key, const char* sql, QStringList& names);
    [[nodiscard]] bool putValue(qint64 key, QStringView name, const RegValue& value);
    [[nodiscard]] bool putValue(qint64 key, QStringView name, const QString& folded,
                                const RegValue& value);
    // NotFound when the key has no such value.
    [[nodiscard]] RegResult deleteValueRow(qint64 key, const QString& folded);

    sqlite3* m_db;
    // Ends before the connection.
    std::unique_ptr<KeptStatements> m_statements;
    // The data version at which the roots were last found sound: only another connection's
    // write changes it, and this one never moves or removes a root.
    std::optional<qint64> m_rootsSoundAt;
    std::mutex m_mutex; // one transaction at a time on this connection
};

} // namespace platform
