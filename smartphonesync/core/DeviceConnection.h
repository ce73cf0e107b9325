#pragma once

#include "SyncLog.h"
#include "SyncTime.h"
#include "platform/BackgroundTask.h"
#include "platform/DeviceLink.h"

#include <QHash>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Whether SQLite's journal (rollback journal, write-ahead log or its index) lies beside a
// desktop file.
[[nodiscard]] bool DesktopHasJournal(const QString& desktopPath);

// Progress of one copy: (bytes written so far, file size); called with 0 at the start and end.
using CopyProgress = std::function<void(qint64 written, qint64 total)>;

// The utility's one road to the Smartphone: identifies the device plugged in, starts a session
// with it, tests for files and copies a file whole in either direction. A copy writes a new file
// beside its target and renames it over the target only when complete, so a failed or
// cancelled copy leaves the target as it was; a wallet that a program holds open is neither read
// nor replaced, and neither is one that lies beside a journal. Each user creates its own connection
// on its own thread.
class CDeviceConnection
{
public:
    static constexpr qint64 BlockSize = 8192;
    static constexpr std::chrono::milliseconds DefaultConnectTimeout{60'000};

    CDeviceConnection() = default;
    ~CDeviceConnection();
    CDeviceConnection(const CDeviceConnection&) = delete;
    CDeviceConnection& operator=(const CDeviceConnection&) = delete;

    // log: where lines go; none writes no line.
    [[nodiscard]] bool Connect(SyncLog* log);
    void Disconnect();
    bool IsConnected() const { return m_session != nullptr; }

    bool IsSmartphone() const;
    // The session may outlive the device's cable (a question was open meanwhile): whether the
    // same device is still plugged in. A copy starts only while it is, and one that fails
    // because it went away writes no line of its own: the run reports the missing device.
    bool IsStillPluggedIn() const;
    QString DeviceIdText() const { return m_deviceIdText; }
    QString OemInfo() const { return m_oemInfo; }

    [[nodiscard]] bool DeviceFileExists(const QString& devicePath,
                                        FileTime* lastWrite = nullptr) const;
    [[nodiscard]] bool CopyDeviceToDesktop(const QString& desktopPath, const QString& devicePath,
                                           const CopyProgress& progress = {});
    [[nodiscard]] bool CopyDesktopToDevice(const QString& desktopPath, const QString& devicePath,
                                           const CopyProgress& progress = {});
    // Whether the desktop file and the device file hold the same bytes. False also when either
    // cannot be read whole now (in use, beside a journal, gone, the compare cancelled): they are
    // then not known to be the same.
    [[nodiscard]] bool HoldSameBytes(const QString& desktopPath, const QString& devicePath,
                                     const CopyProgress& progress = {});

    // Removes the temporary copies beside either file that a killed copy left behind; those
    // still being written (their writer holds them locked) stay. Each folder is looked at once
    // a connection. False when a copy was left in either folder, or one could not be listed.
    bool RemoveAbandonedCopies(const QString& desktopPath, const QString& devicePath);

    // Stops a running copy before its next block; may be called from any thread.
    void Cancel() { m_cancel.store(true); }
    // Also stops a connect that waits for the device, and every copy, once the token is
    // cancelled: the work that owns this connection is being stopped.
    void WatchCancel(platform::CancelToken token) { m_watched = std::move(token); }
    bool IsCancelled() const { return m_cancel.load() || m_watched.cancelled(); }

    // The device's files, for a walk of its folders; only while connected.
    platform::FileStore* DeviceFiles() const;
    // The device's documents folder; empty when not connected.
    QString PersonalFolder() const;

    void SetConnectTimeout(std::chrono::milliseconds timeout) { m_connectTimeout = timeout; }

private:
    // The suffixes of SQLite's journals beside a device file.
    QStringList DeviceJournalsOf(const QString& devicePath) const;
    // A journal beside either file means a program is changing that wallet (in use) or was
    // stopped while changing it (left mid-write): the file alone is not a whole wallet, and a
    // stale journal would be rolled into a copy put in its place. Only the journal of a writer
    // waiting for source, the reader of the copy, is no such journal. Logs which file and why.
    bool EitherSideMidWrite(const QString& desktopPath, const QString& devicePath,
                            const platform::FileReader& source, bool sourceOnDesktop) const;
    bool CopyBlocks(platform::FileReader& source, platform::FileWriter& target,
                    const CopyProgress& progress);
    void Log(const QString& line) const;
    // A failure's line; none when the device went away, which the run reports instead.
    void LogUnlessUnplugged(const QString& line) const;

    std::unique_ptr<platform::DeviceSession> m_session;
    quint32 m_deviceId = platform::DeviceIdentity::NoDevice;
    QString m_displayName;
    QString m_deviceIdText;
    QString m_oemInfo;
    QString m_deviceType;
    SyncLog* m_log = nullptr;
    std::atomic<bool> m_cancel{false};
    platform::CancelToken m_watched;
    std::chrono::milliseconds m_connectTimeout = DefaultConnectTimeout;
    // Each folder swept, and whether no temporary copy was left in it.
    QHash<QString, bool> m_sweptDesktopFolders;
    QHash<QString, bool> m_sweptDeviceFolders;
};
