/*
 * Keeps each Sync Pair in a registry subkey under the Pairs key and runs its part of a sync. The
 * desktop path, device path and device id are stored as text, LastSync as a binary time, and the
 * two file times seen at the last sync are optional 8-byte values. During a run a pair is used in
 * order: Verify reads both files' current times into the pair, CompareWithLastSync and
 * ResolveConflict work from those times, and the engine then sets the new stamp and SaveSyncStamp
 * writes it. CSyncPairList owns the loaded pairs and reads them all through one open Pairs key.
 */
#include "SyncPair.h"

#include "DeviceConnection.h"
#include "SyncOptions.h"
#include "SyncStrings.h"
#include "platform/Clock.h"
#include "platform/DeviceLinkFiles.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <openssl/rand.h>

namespace {

using platform::RegAccess;
using platform::RegKey;
using platform::RegResult;
using platform::RegType;

const QString DeviceDescValue = QStringLiteral("DeviceDesc");
const QString LastSyncValue = QStringLiteral("LastSync");
const QString DesktopTimeAtSyncValue = QStringLiteral("DesktopTimeAtSync");
const QString DeviceTimeAtSyncValue = QStringLiteral("DeviceTimeAtSync");
constexpr qsizetype MaxKeyNameLength = 127;
constexpr int FileTimeSize = 8;

// A stored text: REG_SZ or REG_EXPAND_SZ of whole UTF-16 units ending in a zero, at most
// MaxPairPathLength units long.
bool ReadText(const RegKey& key, const QString& name, QString& text)
{
    // The data must hold whole two-byte units and end in a zero unit. For example the six bytes of
    // "AB" plus a terminator become the three units "AB" and a zero; cutting at the first zero
    // leaves "AB". An earlier zero inside the data cuts the text there.
    platform::RegValue value;
    if (key.queryValue(name, value) != RegResult::Ok ||
        (value.type != RegType::Sz && value.type != RegType::ExpandSz) || value.data.size() < 2 ||
        value.data.size() % 2 != 0 || !value.data.endsWith(QByteArray(2, '\0'))) {
        return false;
    }
    QString stored = QString::fromUtf16(reinterpret_cast<const char16_t*>(value.data.constData()),
                                        value.data.size() / 2);
    stored.truncate(stored.indexOf(QChar(0)));
    if (stored.size() > MaxPairPathLength) {
        return false;
    }
    text = stored;
    return true;
}

std::optional<FileTime> ReadFileTime(const RegKey& key, const QString& name)
{
    QByteArray bytes;
    // Any size other than eight bytes reads as unknown, and the comparison then falls back to
    // LastSync.
    if (key.queryBinary(name, bytes) != RegResult::Ok || bytes.size() != FileTimeSize) {
        return std::nullopt;
    }
    return qFromLittleEndian<quint64>(bytes.constData());
}

[[nodiscard]] RegResult WriteFileTime(RegKey& key, const QString& name,
                                      const std::optional<FileTime>& time)
{
    // An unknown time is stored by deleting the value; a value already missing counts as success,
    // so clearing twice still succeeds.
    if (!time) {
        const RegResult result = key.deleteValue(name);
        return result == RegResult::NotFound ? RegResult::Ok : result;
    }
    QByteArray bytes(FileTimeSize, '\0');
    qToLittleEndian<quint64>(*time, bytes.data());
    return key.setBinary(name, bytes);
}

QString RandomKeyName()
{
    unsigned char bytes[16] = {};
    // When no random bytes can be had the name is empty.
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        return {};
    }
    // The 16 bytes give 32 lowercase hex digits, grouped 8-4-4-4-12 with dashes.
    const QString hex =
        QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex());
    return hex.mid(0, 8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) +
           u'-' + hex.mid(20, 12);
}

// Desktop files are named exactly, as the file system names them.
QString CanonicalDesktopPath(const QString& path)
{
    // Falls back to the path as given when it cannot be resolved, so two unresolvable paths still
    // compare by their text.
    return AbsoluteDesktopPath(path).value_or(path);
}

} // namespace

std::optional<QString> AbsoluteDesktopPath(const QString& typed)
{
    if (typed.isEmpty()) {
        return std::nullopt;
    }
    QString absolute = typed;
    // For example "notes.vk2" typed while the working folder is "C:/Users/a" becomes
    // "C:/Users/a/notes.vk2" before resolving. A working folder that is empty or relative gives no
    // path at all.
    if (QDir::isRelativePath(typed)) {
        const QString workingFolder = QDir::currentPath();
        if (workingFolder.isEmpty() || QDir::isRelativePath(workingFolder)) {
            return std::nullopt;
        }
        absolute = workingFolder + u'/' + typed;
    }
    const QFileInfo file(absolute);
    // An existing file resolves fully, including links and the letter case the file system uses.
    if (const QString canonical = file.canonicalFilePath(); !canonical.isEmpty()) {
        return canonical;
    }
    // A file about to be created: its folder is resolved, its name kept as typed.
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    if (!folder.isEmpty() && !file.fileName().isEmpty()) {
        return QDir::cleanPath(folder + u'/' + file.fileName());
    }
    // Neither the file nor its folder resolves: the joined path is only cleaned of "." and "..".
    return QDir::cleanPath(absolute);
}

QString PairsKeyPath()
{
    return DuvessaKeyPath + QStringLiteral("Pairs");
}

bool DesktopFileExists(const QString& desktopPath, FileTime* lastWrite)
{
    if (desktopPath.isEmpty()) {
        return false;
    }
    const auto entry = platform::FileStore::current().find(desktopPath);
    // A folder at that path counts as no file; lastWrite is written only when a file is found.
    if (!entry || entry->isFolder) {
        return false;
    }
    if (lastWrite != nullptr) {
        *lastWrite = FileTimeFrom(entry->lastWrite);
    }
    return true;
}

CSyncPair::CSyncPair() : m_deviceDesc(LoadResString(SyncStringId::UnknownDevice))
{
    // Keeps the current date and time but moves the year to 1980.
    m_lastSync = SystemTime::From(platform::Clock::current().now());
    m_lastSync.year = 1980;
}

void CSyncPair::SetLastSync(const SystemTime& time)
{
    m_lastSync = time;
}

void CSyncPair::SetTimesAtSync(std::optional<FileTime> desktop, std::optional<FileTime> device)
{
    m_desktopTimeAtSync = desktop;
    m_deviceTimeAtSync = device;
}

void CSyncPair::SetKeyName(const QString& name)
{
    m_keyName = name;
    m_keyPath = PairsKeyPath() + u'\\' + name;
}

void CSyncPair::CreateKey()
{
    SetKeyName(RandomKeyName());
    // A pair that starts in conflict gets the earliest LastSync, so with no times at sync both
    // files count as changed at its first run and the user is asked. Otherwise LastSync is now,
    // and files last written before now count as unchanged.
    m_lastSync = m_startsInConflict ? SystemTime::FromFileTime(0)
                                    : SystemTime::From(platform::Clock::current().now());
    SetTimesAtSync(std::nullopt, std::nullopt);
}

bool CSyncPair::Load()
{
    return !m_keyPath.isEmpty() && LoadFrom(DesktopCurrentUser(), m_keyPath);
}

bool CSyncPair::LoadFrom(const RegKey& parent, const QString& path)
{
    RegKey key;
    if (key.open(parent, path, RegAccess::Read) != RegResult::Ok) {
        return false;
    }
    // Each read runs before the && with the earlier result, so all three values are attempted even
    // after one fails; the pair loads only when all three were read.
    bool loaded = ReadText(key, PairValueName::DesktopPath, m_desktopPath);
    loaded = ReadText(key, PairValueName::DevicePath, m_devicePath) && loaded;
    loaded = ReadText(key, PairValueName::DeviceId, m_deviceId) && loaded;
    // Optional: a pair without it shows the default text.
    (void)ReadText(key, DeviceDescValue, m_deviceDesc);

    QByteArray lastSync;
    // A missing or oversized LastSync fails the whole load, unlike the three texts, which are all
    // still read.
    if (key.queryBinary(LastSyncValue, lastSync) != RegResult::Ok ||
        lastSync.size() > SystemTime::StoredSize) {
        return false;
    }
    // A short or impossible time reads as the earliest one, so the next run asks instead of
    // comparing with garbage; the times seen at that sync are then not trusted either.
    const auto stored = SystemTime::FromBytes(lastSync);
    // An unreadable LastSync becomes file time 0, so any file with a later time counts as changed.
    m_lastSync = stored.value_or(SystemTime::FromFileTime(0));
    if (stored) {
        m_desktopTimeAtSync = ReadFileTime(key, DesktopTimeAtSyncValue);
        m_deviceTimeAtSync = ReadFileTime(key, DeviceTimeAtSyncValue);
    } else {
        SetTimesAtSync(std::nullopt, std::nullopt);
    }
    return loaded;
}

bool CSyncPair::HasAbsoluteDesktopPath() const
{
    return QDir::isAbsolutePath(m_desktopPath);
}

int CSyncPair::Save() const
{
    // A relative desktop path, a text over the length limit, an empty key path or a key that
    // cannot be created gives 0 before anything is written.
    if (!HasAbsoluteDesktopPath()) {
        return 0;
    }
    for (const QString* text : {&m_desktopPath, &m_devicePath, &m_deviceId, &m_deviceDesc}) {
        if (text->size() > MaxPairPathLength) {
            return 0;
        }
    }
    RegKey key;
    if (m_keyPath.isEmpty() ||
        key.create(DesktopCurrentUser(), m_keyPath, RegAccess::ReadWrite) != RegResult::Ok) {
        return 0;
    }
    // Each value is written even when an earlier one failed; 1 is returned only when every write
    // succeeded.
    bool written = key.setString(PairValueName::DesktopPath, m_desktopPath) == RegResult::Ok;
    written = key.setString(PairValueName::DevicePath, m_devicePath) == RegResult::Ok && written;
    written = key.setString(PairValueName::DeviceId, m_deviceId) == RegResult::Ok && written;
    written = key.setString(DeviceDescValue, m_deviceDesc) == RegResult::Ok && written;
    written = key.setBinary(LastSyncValue, m_lastSync.ToBytes()) == RegResult::Ok && written;
    written =
        WriteFileTime(key, DesktopTimeAtSyncValue, m_desktopTimeAtSync) == RegResult::Ok && written;
    written =
        WriteFileTime(key, DeviceTimeAtSyncValue, m_deviceTimeAtSync) == RegResult::Ok && written;
    return written ? 1 : 0;
}

bool CSyncPair::SaveSyncStamp() const
{
    RegKey key;
    // Opens the key rather than creating it, so a pair whose key was deleted meanwhile is not
    // stored again; only LastSync and the two times are written, stopping at the first failure.
    return !m_keyPath.isEmpty() &&
           key.open(DesktopCurrentUser(), m_keyPath, RegAccess::ReadWrite) == RegResult::Ok &&
           key.setBinary(LastSyncValue, m_lastSync.ToBytes()) == RegResult::Ok &&
           WriteFileTime(key, DesktopTimeAtSyncValue, m_desktopTimeAtSync) == RegResult::Ok &&
           WriteFileTime(key, DeviceTimeAtSyncValue, m_deviceTimeAtSync) == RegResult::Ok;
}

int CSyncPair::DeleteKey() const
{
    RegKey pairs;
    if (m_keyName.isEmpty() ||
        pairs.open(DesktopCurrentUser(), PairsKeyPath(), RegAccess::ReadWrite) != RegResult::Ok) {
        return 0;
    }
    return pairs.deleteTree(m_keyName) == RegResult::Ok ? 1 : 0;
}

bool CSyncPair::Verify(CDeviceConnection& connection, SyncLog& log)
{
    // A pair of another device fails without a log line.
    if (m_deviceId != connection.DeviceIdText()) {
        return false;
    }
    log.AppendLine(FormatResString(SyncStringId::Verifying, {m_desktopPath, m_devicePath}));
    // The found flags and times read here are what CompareWithLastSync and ResolveConflict use
    // afterwards.
    m_desktopFound = DesktopFileExists(m_desktopPath, &m_desktopTime);
    if (!m_desktopFound) {
        log.AppendLine(FormatResString(SyncStringId::DesktopFileMissing, {m_desktopPath}));
        return false;
    }
    m_deviceFound = connection.DeviceFileExists(m_devicePath, &m_deviceTime);
    if (!m_deviceFound) {
        // A device that went away is reported by the run, not as a missing file.
        if (connection.IsStillPluggedIn()) {
            log.AppendLine(FormatResString(SyncStringId::DeviceFileMissing, {m_devicePath}));
        }
        return false;
    }
    return true;
}

PairState CSyncPair::CompareWithLastSync(SyncLog& log) const
{
    // An unconvertible LastSync counts as 0, so every file with a time after 0 reads as changed.
    const FileTime lastSync = m_lastSync.ToFileTime().value_or(0);
    // With a time from the last sync, any difference counts, so a file put back to an older
    // version is changed too. For example, times at sync of 100 and 200 with current times of 100
    // and 250 give DeviceChanged.
    const bool desktopChanged =
        m_desktopTimeAtSync ? m_desktopTime != *m_desktopTimeAtSync : lastSync < m_desktopTime;
    const bool deviceChanged =
        m_deviceTimeAtSync ? m_deviceTime != *m_deviceTimeAtSync : lastSync < m_deviceTime;
    if (desktopChanged && deviceChanged) {
        log.AppendLine(FormatResString(SyncStringId::BothModified, {m_desktopPath, m_devicePath}));
        return BothChanged;
    }
    if (desktopChanged) {
        log.AppendLine(FormatResString(SyncStringId::DesktopModified, {m_desktopPath}));
        return DesktopChanged;
    }
    if (deviceChanged) {
        log.AppendLine(FormatResString(SyncStringId::DeviceModified, {m_devicePath}));
        return DeviceChanged;
    }
    log.AppendLine(FormatResString(SyncStringId::AlreadySynced, {m_desktopPath, m_devicePath}));
    return InSync;
}

PairState CSyncPair::ResolveConflict(ConflictResolver& resolver) const
{
    const int answer = resolver.AskConflict({m_desktopPath, DateTimeFromFileTime(m_desktopTime),
                                             m_devicePath, DateTimeFromFileTime(m_deviceTime)});
    // The answer counts only when it equals one of these two states; any other answer, the cancel
    // answer among them, gives PairCancelled.
    for (const PairState choice : {DesktopChanged, DeviceChanged}) {
        if (answer == choice) {
            return choice;
        }
    }
    return PairCancelled;
}

int CSyncPairList::LoadPairs(const std::optional<QString>& deviceIdFilter)
{
    m_pairs.clear();
    RegKey pairs;
    QStringList names;
    // A Pairs key that cannot be opened or listed gives 0 and an empty list; otherwise 1, even
    // when no pair was loaded.
    if (pairs.open(DesktopCurrentUser(), PairsKeyPath(), RegAccess::Read) != RegResult::Ok ||
        pairs.subkeyNames(names) != RegResult::Ok) {
        return 0;
    }
    for (const QString& name : names) {
        // Names longer than 127 characters are skipped without being read.
        if (name.size() > MaxKeyNameLength) {
            continue;
        }
        auto pair = std::make_unique<CSyncPair>();
        pair->SetKeyName(name);
        // Read through the Pairs key already open, in one store connection for all pairs.
        if (pair->LoadFrom(pairs, name) &&
            (!deviceIdFilter || pair->DeviceID() == *deviceIdFilter)) {
            m_pairs.push_back(std::move(pair));
        }
    }
    return 1;
}

bool CSyncPairList::IsAlreadyPaired(const CSyncPair& candidate) const
{
    const QString candidateDesktop = CanonicalDesktopPath(candidate.DesktopPath());
    for (const auto& pair : m_pairs) {
        if (pair->DeviceID() != candidate.DeviceID()) {
            continue;
        }
        // On the same device, the same resolved desktop path or the same device path in any letter
        // case counts as already paired.
        if (CanonicalDesktopPath(pair->DesktopPath()) == candidateDesktop ||
            pair->DevicePath().compare(candidate.DevicePath(), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

int CSyncPairList::Remove(const CSyncPair* pair)
{
    // Matched by address, not by content; erasing destroys the pair, and its registry key is left
    // untouched.
    const auto found = std::find_if(m_pairs.begin(), m_pairs.end(),
                                    [pair](const auto& listed) { return listed.get() == pair; });
    if (found == m_pairs.end()) {
        return 0;
    }
    m_pairs.erase(found);
    return 1;
}
