#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>
#include <memory>
#include <optional>

namespace platform {

class RegistryStore;
class RegKey;

// Value types, numbered as the Windows registry numbers them.
enum class RegType : quint32
{
    Sz = 1,       // UTF-16LE text with its terminating zero
    ExpandSz = 2, // the same, holding %VARIABLE% references that are never expanded here
    Binary = 3,
    Dword = 4, // 32-bit little-endian number
};

enum class RegResult
{
    Ok,
    NotFound,     // no such key or value, or the open key has been deleted meanwhile
    WrongType,    // the value exists with another type (or a number of the wrong size)
    AccessDenied, // the key was not opened for this kind of access
    HasSubkeys,   // deleteSubkey of a key that still has subkeys
    InvalidName,  // an empty or over-long key name, or a path with an empty part
    NotOpen,      // the key object is not open
    StoreFailed,  // the registry file could not be opened, read or written
    Damaged,      // a root key of the file is missing or lies inside a tree: nothing is used
};

enum class RegRoot
{
    CurrentUser,
    LocalMachine,
};

enum class RegAccess : unsigned
{
    Read = 1,  // query values, enumerate values and subkeys
    Write = 2, // set and delete values
    ReadWrite = 3,
};

// Each machine keeps its own registry: the desktop this program runs on, and the simulated
// Pocket PC device.
enum class Machine
{
    Desktop,
    Device,
};

struct RegValue
{
    RegType type = RegType::Binary;
    QByteArray data;
};

struct RegNamedValue
{
    QString name;
    RegValue value;
};

struct RegSubkeyValues
{
    QString name;
    QList<RegNamedValue> values;
};

// One change that RegKey::setValues makes: the value name of the key at subkey (a path below
// the key written through; empty for that key itself) is set, or removed when value is none.
struct RegValueChange
{
    QString subkey;
    QString name;
    std::optional<RegValue> value;
};

// One machine's registry, kept in an SQLite file. The desktop's file is $VESSIK_REGISTRY,
// else $XDG_CONFIG_HOME/delcora/registry.db (XDG default ~/.config); the device's is
// $VESSIK_DEVICE_REGISTRY, else the same folder's device-registry.db. Every change is one
// transaction, and several processes and threads may use one file at once.
class Registry
{
public:
    // The machine's registry file as the environment names it at this moment. While any
    // Registry or key of it lives, later calls that name the same file share its connection.
    static Registry forMachine(Machine machine);
    static Registry atPath(const QString& filePath);
    static QString storePath(Machine machine);

    // False when the file could not be opened; every key operation then gives StoreFailed.
    // A file whose root keys are damaged opens, but every key operation on it gives Damaged.
    bool isAvailable() const { return m_store != nullptr; }
    QString filePath() const { return m_filePath; }

    // A predefined root key (HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE), open for reading and writing.
    RegKey root(RegRoot root) const;

private:
    Registry(std::shared_ptr<RegistryStore> store, QString filePath);

    std::shared_ptr<RegistryStore> m_store;
    QString m_filePath;
};

// An open registry key. Key and value names compare without regard to case; a key keeps the
// spelling it was created with. Paths are backslash-separated ("Software\Delcora\Vessik3"),
// relative to the parent key; one trailing backslash is allowed. The empty value name is the
// key's default value. Operations report their outcome as a RegResult and never throw.
class RegKey
{
public:
    RegKey() = default;

    bool isOpen() const { return m_id != 0; }
    void close();

    // Opens an existing key; NotFound when any part of the path is missing.
    [[nodiscard]] RegResult open(const RegKey& parent, QStringView path,
                                 RegAccess access = RegAccess::Read);
    // Opens the key, first creating it and every missing key above it.
    [[nodiscard]] RegResult create(const RegKey& parent, QStringView path,
                                   RegAccess access = RegAccess::ReadWrite);

    [[nodiscard]] RegResult queryValue(QStringView name, RegValue& value) const;
    // REG_SZ or REG_EXPAND_SZ: the text up to its first zero character.
    [[nodiscard]] RegResult queryString(QStringView name, QString& text) const;
    // REG_DWORD of four bytes.
    [[nodiscard]] RegResult queryDword(QStringView name, quint32& number) const;
    // REG_BINARY.
    [[nodiscard]] RegResult queryBinary(QStringView name, QByteArray& bytes) const;

    // Replaces a value of any type; a new value goes to the end of the enumeration order.
    [[nodiscard]] RegResult setValue(QStringView name, const RegValue& value);
    // Stores the text with its terminating zero. type must be Sz or ExpandSz.
    [[nodiscard]] RegResult setString(QStringView name, QStringView text,
                                      RegType type = RegType::Sz);
    [[nodiscard]] RegResult setDword(QStringView name, quint32 number);
    [[nodiscard]] RegResult setBinary(QStringView name, const QByteArray& bytes);
    [[nodiscard]] RegResult deleteValue(QStringView name);

    // Values in the order they were first written; subkeys in case-insensitive name order.
    [[nodiscard]] RegResult valueNames(QStringList& names) const;
    [[nodiscard]] RegResult subkeyNames(QStringList& names) const;
    // Every value with its name and data, in case-insensitive name order: one read of the
    // file where querying each value takes one apiece.
    [[nodiscard]] RegResult queryValues(QList<RegNamedValue>& values) const;
    // Every subkey in the order of subkeyNames, each with its values as queryValues gives
    // them, all read at one moment.
    [[nodiscard]] RegResult querySubkeyValues(QList<RegSubkeyValues>& subkeys) const;

    // Makes the changes in order, in one transaction: a reader sees all of them or none.
    // outcomes receives one result per change: NotFound when its key does not exist,
    // InvalidName for a malformed subkey path or value name; such a change is left out and
    // the others are made. Removing a value that is not there is Ok. When the result is not
    // Ok nothing was changed, and every outcome is that result.
    [[nodiscard]] RegResult setValues(const QList<RegValueChange>& changes,
                                      QList<RegResult>& outcomes);

    // Deletes a key that has no subkeys, with its values.
    [[nodiscard]] RegResult deleteSubkey(QStringView path);
    // Deletes a key with its values and everything beneath it.
    [[nodiscard]] RegResult deleteTree(QStringView path);

private:
    friend class Registry;
    RegKey(std::shared_ptr<RegistryStore> store, qint64 id, RegAccess access);

    enum class KeyLookup
    {
        Existing,
        CreateMissing,
    };
    enum class KeyRemoval
    {
        WithoutSubkeys,
        WithSubkeys,
    };

    [[nodiscard]] RegResult attach(const RegKey& parent, QStringView path, RegAccess access,
                                   KeyLookup lookup);
    [[nodiscard]] RegResult removeKey(QStringView path, KeyRemoval removal);
    [[nodiscard]] RegResult checkOpen() const;
    [[nodiscard]] RegResult checkAccess(RegAccess needed) const;

    std::shared_ptr<RegistryStore> m_store;
    qint64 m_id = 0;
    RegAccess m_access = RegAccess::Read;
};

} // namespace platform
