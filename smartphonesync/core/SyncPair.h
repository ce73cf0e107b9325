#pragma once

#include "SyncLog.h"
#include "SyncTime.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class CDeviceConnection;
namespace platform {
class RegKey;
}

// The registry values naming a pair's two files and its device, which the pair wizard's
// copies in progress are remembered by too.
namespace PairValueName {
inline const QString DesktopPath = QStringLiteral("DesktopPath");
inline const QString DevicePath = QStringLiteral("DevicePath");
inline const QString DeviceId = QStringLiteral("DeviceID");
} // namespace PairValueName

// The outcome of comparing a pair with its last sync; the conflict question answers in the same
// values, 0 meaning cancelled.
enum PairState : int
{
    PairCancelled = 0,
    InSync = 1,
    DesktopChanged = 2,
    DeviceChanged = 3,
    BothChanged = 4,
};

// The longest path a pair may hold, in UTF-16 units.
constexpr qsizetype MaxPairPathLength = 259;

// One desktop file and one file on one Smartphone kept in step, stored as a registry key of its
// own under the utility's Pairs key.
class CSyncPair
{
public:
    CSyncPair();

    QString DesktopPath() const { return m_desktopPath; }
    QString DevicePath() const { return m_devicePath; }
    QString DeviceID() const { return m_deviceId; }
    QString DeviceDesc() const { return m_deviceDesc; }
    QString KeyName() const { return m_keyName; }
    QString KeyPath() const { return m_keyPath; }
    SystemTime LastSync() const { return m_lastSync; }

    void SetDesktopPath(const QString& path) { m_desktopPath = path; }
    void SetDevicePath(const QString& path) { m_devicePath = path; }
    void SetDeviceID(const QString& id) { m_deviceId = id; }
    void SetDeviceDesc(const QString& description) { m_deviceDesc = description; }
    void SetLastSync(const SystemTime& time);
    // The two files' times right after a sync; a side changes when its time differs.
    void SetTimesAtSync(std::optional<FileTime> desktop, std::optional<FileTime> device);

    void SetKeyName(const QString& name);
    // Whether the pair is made onto two existing files that are not known to hold the same
    // bytes: it then starts as a conflict.
    void SetStartsInConflict(bool conflict) { m_startsInConflict = conflict; }
    // A new random key name, and LastSync = now; for a pair that starts as a conflict, a time
    // before both files', so that its first run asks which one to keep.
    void CreateKey();

    [[nodiscard]] bool Load();
    // 0 when a path is too long, the desktop path is not absolute, the key cannot be made or a
    // value cannot be written.
    [[nodiscard]] int Save() const;
    // Writes only what a sync changes (LastSync and the times at sync) to the pair's existing
    // key: a run of many pairs writes a third of what Save does. False when the key is gone
    // or a value cannot be written.
    [[nodiscard]] bool SaveSyncStamp() const;
    [[nodiscard]] int DeleteKey() const;

    // Pairs stored before desktop paths were made absolute may hold a relative one, which
    // would name another file from another working folder; such a pair is never synced.
    bool HasAbsoluteDesktopPath() const;

    // Reads both files' times; false (with a log line) when either file is missing.
    [[nodiscard]] bool Verify(CDeviceConnection& connection, SyncLog& log);
    [[nodiscard]] PairState CompareWithLastSync(SyncLog& log) const;
    [[nodiscard]] PairState ResolveConflict(ConflictResolver& resolver) const;

    FileTime DesktopTime() const { return m_desktopTime; }
    FileTime DeviceTime() const { return m_deviceTime; }

private:
    friend class CSyncPairList;
    // The pair's values from its key, path under parent.
    [[nodiscard]] bool LoadFrom(const platform::RegKey& parent, const QString& path);

    QString m_desktopPath;
    QString m_devicePath;
    QString m_deviceId;
    QString m_deviceDesc;
    QString m_keyName;
    QString m_keyPath;
    FileTime m_desktopTime = 0;
    FileTime m_deviceTime = 0;
    SystemTime m_lastSync;
    bool m_deviceFound = false;
    bool m_desktopFound = false;
    std::optional<FileTime> m_desktopTimeAtSync;
    std::optional<FileTime> m_deviceTimeAtSync;
    bool m_startsInConflict = false;
};

// The pairs read from the registry; the list owns them.
class CSyncPairList
{
public:
    // All pairs (no filter) or those of one device; 0 when the Pairs key cannot be opened.
    [[nodiscard]] int LoadPairs(const std::optional<QString>& deviceIdFilter = std::nullopt);
    [[nodiscard]] bool IsAlreadyPaired(const CSyncPair& candidate) const;
    // 0 when the pair is not in the list.
    [[nodiscard]] int Remove(const CSyncPair* pair);
    void Clear() { m_pairs.clear(); }

    int Count() const { return int(m_pairs.size()); }
    CSyncPair& At(int index) const { return *m_pairs.at(std::size_t(index)); }

private:
    std::vector<std::unique_ptr<CSyncPair>> m_pairs;
};

// The Pairs key, relative to HKEY_CURRENT_USER.
QString PairsKeyPath();
// Whether the desktop path names an existing file (not a folder), with its last-write time.
[[nodiscard]] bool DesktopFileExists(const QString& desktopPath, FileTime* lastWrite = nullptr);
// The absolute, canonical form of a desktop path as typed: a relative path is taken from the
// working folder, symbolic links and "." or ".." parts of its existing folders are resolved.
// None when it cannot be made absolute (empty, or the working folder is gone).
std::optional<QString> AbsoluteDesktopPath(const QString& typed);
