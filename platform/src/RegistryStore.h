#pragma once

#include "platform/Registry.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>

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

    [[nodiscard]] RegResult listValueNames(qint64 key, QStringList& names);
    [[nodiscard]] RegResult listSubkeyNames(qint64 key, QStringList& names);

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
    [[nodiscard]] RegResult listNames(qint64 key, const char* sql, QStringList& names);

    sqlite3* m_db;
    std::mutex m_mutex; // one transaction at a time on this connection
};

} // namespace platform
