#pragma once

#include "SyncLog.h"
#include "SyncTime.h"
#include "platform/DeviceLink.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Progress of one copy: (bytes written so far, file size); called with 0 at the start and end.
using CopyProgress = std::function<void(qint64 written, qint64 total)>;

// The utility's one road to the Smartphone: identifies the device plugged in, starts a session
// with it, tests for files and copies a file whole in either direction. A copy writes a new file
// beside its target and renames it over the target only when complete, so a failed or
// cancelled copy leaves the target as it was; a wallet that a program holds open is neither read
// nor replaced. Each user creates its own connection on its own thread.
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
    bool Connect(SyncLog* log);
    void Disconnect();
    bool IsConnected() const { return m_session != nullptr; }

    bool IsSmartphone() const;
    bool IsGuest() const { return m_guest; }
    QString DeviceIdText() const { return m_deviceIdText; }
    QString OemInfo() const { return m_oemInfo; }
    QString DisplayName() const { return m_displayName; }
    QString DeviceType() const { return m_deviceType; }

    bool DeviceFileExists(const QString& devicePath, FileTime* lastWrite = nullptr) const;
    bool CopyDeviceToDesktop(const QString& desktopPath, const QString& devicePath,
                             const CopyProgress& progress = {});
    bool CopyDesktopToDevice(const QString& desktopPath, const QString& devicePath,
                             const CopyProgress& progress = {});

    // Stops a running copy before its next block; may be called from any thread.
    void Cancel() { m_cancel.store(true); }
    bool IsCancelled() const { return m_cancel.load(); }

    // The device's files, for a walk of its folders; only while connected.
    platform::FileStore* DeviceFiles() const;
    // The device's documents folder; empty when not connected.
    QString PersonalFolder() const;

    void SetConnectTimeout(std::chrono::milliseconds timeout) { m_connectTimeout = timeout; }

    // Handles the pending events of the calling thread, so its windows stay alive while it waits.
    static void PumpMessages();

private:
    bool CopyBlocks(platform::FileReader& source, platform::FileWriter& target,
                    const CopyProgress& progress);
    void Log(const QString& line) const;

    std::unique_ptr<platform::DeviceSession> m_session;
    QString m_displayName;
    QString m_deviceIdText;
    QString m_oemInfo;
    QString m_deviceType;
    bool m_guest = false;
    SyncLog* m_log = nullptr;
    std::atomic<bool> m_cancel{false};
    std::chrono::milliseconds m_connectTimeout = DefaultConnectTimeout;
};
