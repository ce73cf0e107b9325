/*
 * Presents a Windows-style registry of roots, backslash-separated key paths and typed values on
 * top of a RegistryStore file. Registry picks the file for a machine, from an environment variable
 * or the config folder, and hands out root keys; each RegKey holds the shared store, a key id and
 * the access it was opened with, checks that access and the name, then passes the work to the
 * store. Strings are kept as little-endian UTF-16 with a closing NUL unit, numbers as four
 * little-endian bytes.
 */
#include "platform/Registry.h"

#include "RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <array>
#include <mutex>
#include <optional>
#include <sys/stat.h>

namespace platform {
namespace {

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
QString configFolder()
{
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configHome.isEmpty() && QDir::isAbsolutePath(configHome)) {
        return configHome;
    }
    return QDir::homePath() + QStringLiteral("/.config");
}

QByteArray encodeText(QStringView text)
{
    // One NUL unit more than the text: "ab" becomes 6 bytes, 61 00 62 00 00 00.
    QByteArray bytes((text.size() + 1) * 2, '\0');
    // An empty view may have no data pointer at all.
    if (!text.isEmpty()) {
        qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    }
    return bytes;
}

QString decodeText(const QByteArray& bytes)
{
    // An odd trailing byte is dropped by the halving; the text ends at the first NUL unit, so data
    // with or without a terminator reads the same.
    QString text(bytes.size() / 2, Qt::Uninitialized);
    if (!text.isEmpty()) {
        qFromLittleEndian<char16_t>(bytes.constData(), text.size(), text.data());
    }
    const qsizetype end = text.indexOf(QChar(u'\0'));
    if (end >= 0) {
        text.truncate(end);
    }
    return text;
}

// Which file a path names at this moment.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;

    static std::optional<FileIdentity> of(const QString& path)
    {
        struct stat status = {};
        if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
            return std::nullopt;
        }
        return FileIdentity{status.st_dev, status.st_ino};
    }

    bool operator==(const FileIdentity&) const = default;
};

// While anything in the process holds a machine's store, every later call for that machine
// shares its connection instead of opening the file again. A store is opened anew when the
// environment names another file, or the file was removed or replaced meanwhile.
class OpenMachineStores
{
public:
    // The held store is reused only if the path is the same and the file still has the device and
    // inode seen at open; a missing file or any change opens the store again.
    std::shared_ptr<RegistryStore> storeAt(Machine machine, const QString& filePath)
    {
        std::lock_guard lock(m_mutex);
        // Device uses slot 1, every other machine slot 0.
        Entry& entry = m_entries[machine == Machine::Device ? 1 : 0];
        const std::optional<FileIdentity> identity = FileIdentity::of(filePath);
        if (std::shared_ptr<RegistryStore> held = entry.store.lock();
            held && identity && entry.filePath == filePath && entry.identity == *identity) {
            return held;
        }
        // Forgets the old entry first, so a failed open leaves nothing to reuse.
        entry = {};
        std::shared_ptr<RegistryStore> store = RegistryStore::open(filePath);
        // Taken after the open, which makes a missing file.
        if (const std::optional<FileIdentity> opened = FileIdentity::of(filePath);
            store && opened) {
            entry = Entry{filePath, *opened, store};
        }
        // A store that opened but whose file could not be stat'ed is returned without being
        // remembered.
        return store;
    }

private:
    struct Entry
    {
        QString filePath;
        FileIdentity identity;
        // Weak, so this cache never keeps a store open by itself.
        std::weak_ptr<RegistryStore> store;
    };

    std::mutex m_mutex;
    std::array<Entry, 2> m_entries;
};

} // namespace

Registry::Registry(std::shared_ptr<RegistryStore> store, QString filePath)
    : m_store(std::move(store)), m_filePath(std::move(filePath))
{
}

QString Registry::storePath(Machine machine)
{
    const bool device = machine == Machine::Device;
    // A set variable overrides the default path; an empty one counts as unset.
    const QString chosen =
        qEnvironmentVariable(device ? "VESSIK_DEVICE_REGISTRY" : "VESSIK_REGISTRY");
    if (!chosen.isEmpty()) {
        return chosen;
    }
    return configFolder() + (device ? QStringLiteral("/delcora/device-registry.db")
                                    : QStringLiteral("/delcora/registry.db"));
}

Registry Registry::forMachine(Machine machine)
{
    // One cache for the process, built on first use; its mutex serialises concurrent calls.
    static OpenMachineStores openStores;
    const QString filePath = storePath(machine);
    return Registry(openStores.storeAt(machine, filePath), filePath);
}

Registry Registry::atPath(const QString& filePath)
{
    // Bypasses the cache: each call opens its own connection, even for a path that forMachine also
    // uses.
    return Registry(RegistryStore::open(filePath), filePath);
}

RegKey Registry::root(RegRoot root) const
{
    const qint64 id =
        root == RegRoot::CurrentUser ? RegistryStore::CurrentUserId : RegistryStore::LocalMachineId;
    // Root keys get read and write access whatever the caller later needs.
    return RegKey(m_store, id, RegAccess::ReadWrite);
}

RegKey::RegKey(std::shared_ptr<RegistryStore> store, qint64 id, RegAccess access)
    : m_store(std::move(store)), m_id(id), m_access(access)
{
}

void RegKey::close()
{
    *this = RegKey();
}

RegResult RegKey::checkOpen() const
{
    if (!isOpen()) {
        return RegResult::NotOpen;
    }
    // An open key whose store failed to open answers StoreFailed, not NotOpen.
    return m_store ? RegResult::Ok : RegResult::StoreFailed;
}

RegResult RegKey::checkAccess(RegAccess needed) const
{
    if (const RegResult usable = checkOpen(); usable != RegResult::Ok) {
        return usable;
    }
    // Every bit of needed must be in m_access; holding only some of them is AccessDenied.
    const auto granted = static_cast<unsigned>(m_access) & static_cast<unsigned>(needed);
    return granted == static_cast<unsigned>(needed) ? RegResult::Ok : RegResult::AccessDenied;
}

RegResult RegKey::open(const RegKey& parent, QStringView path, RegAccess access)
{
    return attach(parent, path, access, KeyLookup::Existing);
}

RegResult RegKey::create(const RegKey& parent, QStringView path, RegAccess access)
{
    return attach(parent, path, access, KeyLookup::CreateMissing);
}

RegResult RegKey::attach(const RegKey& parent, QStringView path, RegAccess access, KeyLookup lookup)
{
    // Opening or creating needs only an open parent, not any access on it; the new key gets the
    // access asked for.
    if (const RegResult usable = parent.checkOpen(); usable != RegResult::Ok) {
        return usable;
    }
    KeyPath keyPath;
    if (const RegResult parsed = KeyPath::parse(path, keyPath); parsed != RegResult::Ok) {
        return parsed;
    }
    qint64 id = 0;
    const RegResult found = lookup == KeyLookup::Existing
                                ? parent.m_store->findKey(parent.m_id, keyPath, id)
                                : parent.m_store->createKey(parent.m_id, keyPath, id);
    // On any failure this key keeps whatever it held before.
    if (found == RegResult::Ok) {
        *this = RegKey(parent.m_store, id, access);
    }
    return found;
}

RegResult RegKey::queryValue(QStringView name, RegValue& value) const
{
    if (const RegResult allowed = checkAccess(RegAccess::Read); allowed != RegResult::Ok) {
        return allowed;
    }
    if (!isValidValueName(name)) {
        return RegResult::InvalidName;
    }
    // Values are matched by case-folded name, so "Path" and "PATH" find the same value.
    return m_store->readValue(m_id, foldName(name), value);
}

RegResult RegKey::queryString(QStringView name, QString& text) const
{
    RegValue value;
    if (const RegResult read = queryValue(name, value); read != RegResult::Ok) {
        return read;
    }
    // Sz and ExpandSz decode alike; no environment expansion is done here.
    if (value.type != RegType::Sz && value.type != RegType::ExpandSz) {
        return RegResult::WrongType;
    }
    text = decodeText(value.data);
    return RegResult::Ok;
}

RegResult RegKey::queryDword(QStringView name, quint32& number) const
{
    RegValue value;
    if (const RegResult read = queryValue(name, value); read != RegResult::Ok) {
        return read;
    }
    // A Dword must be exactly four bytes; any other length counts as WrongType.
    if (value.type != RegType::Dword || value.data.size() != sizeof(quint32)) {
        return RegResult::WrongType;
    }
    number = qFromLittleEndian<quint32>(value.data.constData());
    return RegResult::Ok;
}

RegResult RegKey::queryBinary(QStringView name, QByteArray& bytes) const
{
    RegValue value;
    if (const RegResult read = queryValue(name, value); read != RegResult::Ok) {
        return read;
    }
    if (value.type != RegType::Binary) {
        return RegResult::WrongType;
    }
    bytes = value.data;
    return RegResult::Ok;
}

RegResult RegKey::setValue(QStringView name, const RegValue& value)
{
    if (const RegResult allowed = checkAccess(RegAccess::Write); allowed != RegResult::Ok) {
        return allowed;
    }
    if (!isValidValueName(name)) {
        return RegResult::InvalidName;
    }
    // The name goes unfolded: the store keeps it as written and folds it itself for matching.
    return m_store->writeValue(m_id, name, value);
}

RegResult RegKey::setString(QStringView name, QStringView text, RegType type)
{
    if (type != RegType::Sz && type != RegType::ExpandSz) {
        return RegResult::WrongType;
    }
    // A non-string type is refused before any access check.
    return setValue(name, {type, encodeText(text)});
}

RegResult RegKey::setDword(QStringView name, quint32 number)
{
    QByteArray bytes(sizeof(quint32), '\0');
    qToLittleEndian(number, bytes.data());
    return setValue(name, {RegType::Dword, bytes});
}

RegResult RegKey::setBinary(QStringView name, const QByteArray& bytes)
{
    return setValue(name, {RegType::Binary, bytes});
}

RegResult RegKey::deleteValue(QStringView name)
{
    if (const RegResult allowed = checkAccess(RegAccess::Write); allowed != RegResult::Ok) {
        return allowed;
    }
    if (!isValidValueName(name)) {
        return RegResult::InvalidName;
    }
    return m_store->removeValue(m_id, foldName(name));
}

RegResult RegKey::valueNames(QStringList& names) const
{
    if (const RegResult allowed = checkAccess(RegAccess::Read); allowed != RegResult::Ok) {
        return allowed;
    }
    return m_store->listValueNames(m_id, names);
}

RegResult RegKey::subkeyNames(QStringList& names) const
{
    if (const RegResult allowed = checkAccess(RegAccess::Read); allowed != RegResult::Ok) {
        return allowed;
    }
    return m_store->listSubkeyNames(m_id, names);
}

RegResult RegKey::queryValues(QList<RegNamedValue>& values) const
{
    if (const RegResult allowed = checkAccess(RegAccess::Read); allowed != RegResult::Ok) {
        return allowed;
    }
    return m_store->readValues(m_id, values);
}

RegResult RegKey::querySubkeyValues(QList<RegSubkeyValues>& subkeys) const
{
    if (const RegResult allowed = checkAccess(RegAccess::Read); allowed != RegResult::Ok) {
        return allowed;
    }
    return m_store->readSubkeyValues(m_id, subkeys);
}

RegResult RegKey::setValues(const QList<RegValueChange>& changes, QList<RegResult>& outcomes)
{
    if (const RegResult allowed = checkAccess(RegAccess::Write); allowed != RegResult::Ok) {
        // Every change gets the same refusal, so outcomes has one entry per change.
        outcomes = QList<RegResult>(changes.size(), allowed);
        return allowed;
    }
    return m_store->writeValues(m_id, changes, outcomes);
}

RegResult RegKey::deleteSubkey(QStringView path)
{
    return removeKey(path, KeyRemoval::WithoutSubkeys);
}

RegResult RegKey::deleteTree(QStringView path)
{
    return removeKey(path, KeyRemoval::WithSubkeys);
}

// Deleting needs no access on this key: as on Windows, the right to delete belongs to the key
// deleted, and callers delete through keys they opened for reading.
RegResult RegKey::removeKey(QStringView path, KeyRemoval removal)
{
    if (const RegResult usable = checkOpen(); usable != RegResult::Ok) {
        return usable;
    }
    KeyPath keyPath;
    if (const RegResult parsed = KeyPath::parse(path, keyPath); parsed != RegResult::Ok) {
        return parsed;
    }
    // The path must name at least one key below this one; the store refuses an empty path as
    // InvalidName.
    return m_store->removeKey(m_id, keyPath, removal == KeyRemoval::WithSubkeys);
}

} // namespace platform
