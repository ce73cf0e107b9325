#include "DeviceConnection.h"

#include "SyncStrings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

namespace {

using platform::FileOpenResult;

constexpr std::chrono::milliseconds ConnectWaitSlice{50};
const QString SmartphoneType = QStringLiteral("SmartPhone");
const QString DesktopTemporaryPattern = QStringLiteral("DUVXXXXXX.tmp");

QString DeviceFolderOf(const QString& devicePath)
{
    return devicePath.left(devicePath.lastIndexOf(u'\\'));
}

} // namespace

CDeviceConnection::~CDeviceConnection()
{
    Disconnect();
}

void CDeviceConnection::PumpMessages()
{
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

bool CDeviceConnection::Connect(SyncLog* log)
{
    Disconnect();
    m_log = log;
    m_displayName.clear();
    m_deviceIdText.clear();
    m_oemInfo.clear();
    m_deviceType.clear();
    m_guest = false;

    platform::DeviceLink& link = platform::DeviceLink::current();
    const platform::DeviceIdentity identity = link.identify();
    if (identity.id == platform::DeviceIdentity::NoDevice) {
        return false;
    }
    if (identity.id == platform::DeviceIdentity::GuestDevice) {
        m_guest = true;
        Log(LoadResString(SyncStringId::GuestDevice));
        return false;
    }
    m_deviceIdText = QString::number(identity.id, 16);
    m_displayName = identity.displayName.left(127);
    m_deviceType = identity.deviceType.left(127);
    m_oemInfo = identity.oemInfo.left(127);

    auto session = link.startSession();
    if (!session) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + m_connectTimeout;
    while (!session->waitReady(ConnectWaitSlice)) {
        PumpMessages();
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
    }
    m_session = std::move(session);
    Log(FormatResString(SyncStringId::Connected, {m_displayName, m_oemInfo}));
    return true;
}

void CDeviceConnection::Disconnect()
{
    m_session.reset();
}

bool CDeviceConnection::IsSmartphone() const
{
    return IsConnected() && m_deviceType == SmartphoneType;
}

bool CDeviceConnection::DeviceFileExists(const QString& devicePath, FileTime* lastWrite) const
{
    if (!m_session || devicePath.isEmpty()) {
        return false;
    }
    const auto entry = m_session->files().find(devicePath);
    if (!entry || entry->isFolder) {
        return false;
    }
    if (lastWrite != nullptr) {
        *lastWrite = FileTimeFrom(entry->lastWrite);
    }
    return true;
}

platform::FileStore* CDeviceConnection::DeviceFiles() const
{
    return m_session ? &m_session->files() : nullptr;
}

QString CDeviceConnection::PersonalFolder() const
{
    return m_session ? m_session->personalPath() : QString();
}

void CDeviceConnection::Log(const QString& line) const
{
    if (m_log != nullptr) {
        m_log->AppendLine(line);
    }
}

bool CDeviceConnection::CopyBlocks(platform::FileReader& source, platform::FileWriter& target,
                                   const CopyProgress& progress)
{
    const qint64 size = source.size();
    if (progress) {
        progress(0, size);
    }
    std::vector<char> buffer(BlockSize, '\0');
    qint64 readTotal = 0;
    qint64 writtenTotal = 0;
    bool ok = true;
    if (size > 0) {
        qint64 count = source.read(buffer.data(), BlockSize);
        ok = count >= 0;
        while (count > 0 && !IsCancelled()) {
            readTotal += count;
            if (!target.write(buffer.data(), count)) {
                ok = false;
                break;
            }
            writtenTotal += count;
            if (progress) {
                progress(writtenTotal, size);
            }
            count = source.read(buffer.data(), BlockSize);
            ok = ok && count >= 0;
        }
    }
    if (progress) {
        progress(0, size);
    }
    return ok && writtenTotal == readTotal && writtenTotal == size;
}

bool CDeviceConnection::CopyDeviceToDesktop(const QString& desktopPath, const QString& devicePath,
                                            const CopyProgress& progress)
{
    m_cancel.store(false);
    FileOpenResult opened = FileOpenResult::Failed;
    auto source = m_session ? m_session->files().openRead(devicePath, opened) : nullptr;
    if (!source) {
        Log(FormatResString(SyncStringId::DeviceFileInUse, {devicePath}));
        return false;
    }
    auto target =
        platform::FileStore::current().createReplacement(desktopPath, DesktopTemporaryPattern);
    if (!target) {
        return false;
    }
    const bool ok =
        CopyBlocks(*source, *target, progress) && target->commit() == FileOpenResult::Ok;
    Log(ok ? FormatResString(SyncStringId::ReplacedDesktopFile, {desktopPath, devicePath})
           : FormatResString(SyncStringId::DesktopFileInUse, {desktopPath}));
    return ok;
}

bool CDeviceConnection::CopyDesktopToDevice(const QString& desktopPath, const QString& devicePath,
                                            const CopyProgress& progress)
{
    m_cancel.store(false);
    FileOpenResult opened = FileOpenResult::Failed;
    auto source = platform::FileStore::current().openRead(desktopPath, opened);
    if (!source) {
        Log(FormatResString(SyncStringId::DesktopFileInUse, {desktopPath}));
        return false;
    }
    if (!m_session) {
        return false;
    }
    const QString temporaryName =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) +
        QStringLiteral(".DUV");
    const QString temporaryPath = DeviceFolderOf(devicePath) + u'\\' + temporaryName;
    if (DeviceFileExists(temporaryPath) && !m_session->files().remove(temporaryPath)) {
        return false;
    }
    auto target = m_session->files().createReplacement(devicePath, temporaryName);
    if (!target) {
        return false;
    }
    const bool ok =
        CopyBlocks(*source, *target, progress) && target->commit() == FileOpenResult::Ok;
    Log(ok ? FormatResString(SyncStringId::ReplacedDeviceFile, {devicePath, desktopPath})
           : FormatResString(SyncStringId::DeviceFileInUse, {devicePath}));
    return ok;
}
