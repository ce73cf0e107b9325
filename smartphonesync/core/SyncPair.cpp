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
#include <algorithm>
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

// The value of that name among a key's values; null when it has none. Names are looked for
// as this program writes them before in any letter case.
const platform::RegValue* FindValue(const QList<platform::RegNamedValue>& values,
                                    const QString& name)
{
    for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (const platform::RegNamedValue& value : values) {
            if (value.name.compare(name, sensitivity) == 0) {
                return &value.value;
            }
        }
    }
    return nullptr;
}

// A stored text: REG_SZ or REG_EXPAND_SZ of whole UTF-16 units ending in a zero, at most
// MaxPairPathLength units long.
bool ReadText(const QList<platform::RegNamedValue>& values, const QString& name, QString& text)
{
    const platform::RegValue* value = FindValue(values, name);
    if (value == nullptr || (value->type != RegType::Sz && value->type != RegType::ExpandSz) ||
        value->data.size() < 2 || value->data.size() % 2 != 0 ||
        !value->data.endsWith(QByteArray(2, '\0'))) {
        return false;
    }
    QString stored = QString::fromUtf16(reinterpret_cast<const char16_t*>(value->data.constData()),
                                        value->data.size() / 2);
    stored.truncate(stored.indexOf(QChar(0)));
    if (stored.size() > MaxPairPathLength) {
        return false;
    }
    text = stored;
    return true;
}

// REG_BINARY; none for a value of another type or none at all.
const QByteArray* ReadBinary(const QList<platform::RegNamedValue>& values, const QString& name)
{
    const platform::RegValue* value = FindValue(values, name);
    return value != nullptr && value->type == RegType::Binary ? &value->data : nullptr;
}

std::optional<FileTime> ReadFileTime(const QList<platform::RegNamedValue>& values,
                                     const QString& name)
{
    const QByteArray* bytes = ReadBinary(values, name);
    if (bytes == nullptr || bytes->size() != FileTimeSize) {
        return std::nullopt;
    }
    return qFromLittleEndian<quint64>(bytes->constData());
}

// Sets the value, or removes it for no time.
platform::RegValueChange FileTimeChange(const QString& keyName, const QString& name,
                                        const std::optional<FileTime>& time)
{
    if (!time) {
        return {keyName, name, std::nullopt};
    }
    QByteArray bytes(FileTimeSize, '\0');
    qToLittleEndian<quint64>(*time, bytes.data());
    return {keyName, name, platform::RegValue{RegType::Binary, bytes}};
}

// A text as REG_SZ stores it: UTF-16LE with its terminating zero.
QByteArray SzBytes(const QString& text)
{
    QByteArray bytes((text.size() + 1) * 2, '\0');
    qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    return bytes;
}

bool AllOk(const QList<RegResult>& outcomes)
{
    return std::all_of(outcomes.begin(), outcomes.end(),
                       [](RegResult outcome) { return outcome == RegResult::Ok; });
}

QString RandomKeyName()
{
    unsigned char bytes[16] = {};
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        return {};
    }
    const QString hex =
        QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes).toHex());
    return hex.mid(0, 8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) +
           u'-' + hex.mid(20, 12);
}

// Desktop files are named exactly, as the file system names them.
QString CanonicalDesktopPath(const QString& path)
{
    return AbsoluteDesktopPath(path).value_or(path);
}

} // namespace

std::optional<QString> AbsoluteDesktopPath(const QString& typed)
{
    if (typed.isEmpty()) {
        return std::nullopt;
    }
    QString absolute = typed;
    if (QDir::isRelativePath(typed)) {
        const QString workingFolder = QDir::currentPath();
        if (workingFolder.isEmpty() || QDir::isRelativePath(workingFolder)) {
            return std::nullopt;
        }
        absolute = workingFolder + u'/' + typed;
    }
    const QFileInfo file(absolute);
    if (const QString canonical = file.canonicalFilePath(); !canonical.isEmpty()) {
        return canonical;
    }
    // A file about to be created: its folder is resolved, its name kept as typed.
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    if (!folder.isEmpty() && !file.fileName().isEmpty()) {
        return QDir::cleanPath(folder + u'/' + file.fileName());
    }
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
    m_lastSync = m_startsInConflict ? SystemTime::FromFileTime(0)
                                    : SystemTime::From(platform::Clock::current().now());
    SetTimesAtSync(std::nullopt, std::nullopt);
}

bool CSyncPair::Load()
{
    RegKey key;
    QList<platform::RegNamedValue> values;
    return !m_keyPath.isEmpty() &&
           key.open(DesktopCurrentUser(), m_keyPath, RegAccess::Read) == RegResult::Ok &&
           key.queryValues(values) == RegResult::Ok && LoadFrom(values);
}

bool CSyncPair::LoadFrom(const QList<platform::RegNamedValue>& values)
{
    bool loaded = ReadText(values, PairValueName::DesktopPath, m_desktopPath);
    loaded = ReadText(values, PairValueName::DevicePath, m_devicePath) && loaded;
    loaded = ReadText(values, PairValueName::DeviceId, m_deviceId) && loaded;
    // Optional: a pair without it shows the default text.
    (void)ReadText(values, DeviceDescValue, m_deviceDesc);

    const QByteArray* lastSync = ReadBinary(values, LastSyncValue);
    if (lastSync == nullptr || lastSync->size() > SystemTime::StoredSize) {
        return false;
    }
    m_storedTimesAtSync = {ReadFileTime(values, DesktopTimeAtSyncValue),
                           ReadFileTime(values, DeviceTimeAtSyncValue)};
    // A short or impossible time reads as the earliest one, so the next run asks instead of
    // comparing with garbage; the times seen at that sync are then not trusted either.
    const auto stored = SystemTime::FromBytes(*lastSync);
    m_lastSync = stored.value_or(SystemTime::FromFileTime(0));
    if (stored) {
        SetTimesAtSync(m_storedTimesAtSync->first, m_storedTimesAtSync->second);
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
    const auto text = [](const QString& name, const QString& value) {
        return platform::RegValueChange{{}, name, platform::RegValue{RegType::Sz, SzBytes(value)}};
    };
    QList<platform::RegValueChange> changes{text(PairValueName::DesktopPath, m_desktopPath),
                                            text(PairValueName::DevicePath, m_devicePath),
                                            text(PairValueName::DeviceId, m_deviceId),
                                            text(DeviceDescValue, m_deviceDesc)};
    changes += StampChanges({}, StampValues::All);
    QList<RegResult> outcomes;
    return key.setValues(changes, outcomes) == RegResult::Ok && AllOk(outcomes) ? 1 : 0;
}

QList<platform::RegValueChange> CSyncPair::StampChanges(const QString& subkey,
                                                        StampValues values) const
{
    QList<platform::RegValueChange> changes{
        {subkey, LastSyncValue, platform::RegValue{RegType::Binary, m_lastSync.ToBytes()}}};
    const bool all = values == StampValues::All || !m_storedTimesAtSync;
    if (all || m_desktopTimeAtSync != m_storedTimesAtSync->first) {
        changes << FileTimeChange(subkey, DesktopTimeAtSyncValue, m_desktopTimeAtSync);
    }
    if (all || m_deviceTimeAtSync != m_storedTimesAtSync->second) {
        changes << FileTimeChange(subkey, DeviceTimeAtSyncValue, m_deviceTimeAtSync);
    }
    return changes;
}

void SyncStamps::Add(const CSyncPair& pair)
{
    m_pairs.push_back({pair.DesktopPath(), m_changes.size()});
    m_changes += pair.StampChanges(pair.KeyName(), CSyncPair::StampValues::Changed);
}

QStringList SyncStamps::Write()
{
    RegKey pairs;
    QList<RegResult> outcomes;
    const bool written =
        pairs.open(DesktopCurrentUser(), PairsKeyPath(), RegAccess::ReadWrite) == RegResult::Ok &&
        pairs.setValues(m_changes, outcomes) == RegResult::Ok;
    QStringList failed;
    for (std::size_t i = 0; i < m_pairs.size(); ++i) {
        const qsizetype end = i + 1 < m_pairs.size() ? m_pairs[i + 1].firstChange : outcomes.size();
        if (!written ||
            !AllOk(outcomes.mid(m_pairs[i].firstChange, end - m_pairs[i].firstChange))) {
            failed << m_pairs[i].desktopPath;
        }
    }
    m_pairs.clear();
    m_changes.clear();
    return failed;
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
    if (m_deviceId != connection.DeviceIdText()) {
        return false;
    }
    log.AppendLine(FormatResString(SyncStringId::Verifying, {m_desktopPath, m_devicePath}));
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
    const FileTime lastSync = m_lastSync.ToFileTime().value_or(0);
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
    // Every pair in one read of the registry.
    QList<platform::RegSubkeyValues> keys;
    if (pairs.open(DesktopCurrentUser(), PairsKeyPath(), RegAccess::Read) != RegResult::Ok ||
        pairs.querySubkeyValues(keys) != RegResult::Ok) {
        return 0;
    }
    for (const platform::RegSubkeyValues& key : keys) {
        if (key.name.size() > MaxKeyNameLength) {
            continue;
        }
        auto pair = std::make_unique<CSyncPair>();
        pair->SetKeyName(key.name);
        if (pair->LoadFrom(key.values) &&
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
        if (CanonicalDesktopPath(pair->DesktopPath()) == candidateDesktop ||
            pair->DevicePath().compare(candidate.DevicePath(), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

int CSyncPairList::Remove(const CSyncPair* pair)
{
    const auto found = std::find_if(m_pairs.begin(), m_pairs.end(),
                                    [pair](const auto& listed) { return listed.get() == pair; });
    if (found == m_pairs.end()) {
        return 0;
    }
    m_pairs.erase(found);
    return 1;
}
