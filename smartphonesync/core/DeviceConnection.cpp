/*
 * Connects to the device through the platform link and then reads, compares and copies the wallet
 * files of a pair. Connect must come first: every file method needs the session it stores, and
 * most answer false without one. Each copy first checks both sides for SQLite journals, writes
 * into a temporary replacement, checks the journals again and commits only when the copy is
 * complete and nothing changed meanwhile. The copy and compare methods clear the cancel flag as
 * they start and poll it between blocks. Abandoned temporary copies are swept at most once per
 * folder per connection.
 */
#include "DeviceConnection.h"

#include "SyncStrings.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

using platform::FileOpenResult;

// Each waitReady call waits at most this long, so a cancel or the deadline is noticed within about
// one slice.
constexpr std::chrono::milliseconds ConnectWaitSlice{50};
// Compared exactly and case-sensitively with the device type the link reports.
const QString SmartphoneType = QStringLiteral("SmartPhone");
// Template handed to createReplacement for the desktop side's temporary file.
const QString DesktopTemporaryPattern = QStringLiteral("DUVXXXXXX.tmp");
// The format gives 4+2+2+2+2+2 = 14 digits, the count DeviceTemporaryName expects; two copies into
// one folder within the same second would get the same name.
const QString DeviceTemporaryFormat = QStringLiteral("yyyyMMddHHmmss");
const QString DeviceTemporaryExtension = QStringLiteral(".DUV");
// The names the copies above are given; a file of such a name that no copy holds locked was
// left by a copy that was killed.
const QRegularExpression DesktopTemporaryName(QStringLiteral("^DUV[A-Za-z0-9]{6}\\.tmp$"));
// Anchored at both ends, so a name only containing such a pattern is not removed.
const QRegularExpression DeviceTemporaryName(QStringLiteral("^[0-9]{14}\\.DUV$"));

// Whether no temporary copy is left in the folder.
bool RemoveAbandoned(platform::FileStore& files, const QString& folder, const QString& separator,
                     const QRegularExpression& pattern)
{
    // A folder that cannot be listed counts as not cleared.
    const auto entries = files.list(folder);
    if (!entries) {
        return false;
    }
    // Starts true, so an empty folder or one with no matching names answers true.
    bool allRemoved = true;
    for (const platform::FileEntry& entry : *entries) {
        // One still being written stays; the next run tries again.
        if (!entry.isFolder && pattern.match(entry.name).hasMatch() &&
            !files.removeAbandoned(folder + separator + entry.name)) {
            // The loop goes on, so the other abandoned copies are still removed.
            allRemoved = false;
        }
    }
    return allRemoved;
}

// What SQLite leaves beside a wallet while a change to it is not complete: the rollback
// journal, or the write-ahead log and its index.
const QString RollbackJournalSuffix = QStringLiteral("-journal");
// The journals are reported in this order, rollback journal first.
const QStringList JournalSuffixes = {RollbackJournalSuffix, QStringLiteral("-wal"),
                                     QStringLiteral("-shm")};

// With no backslash, lastIndexOf gives -1 and left(-1) returns the whole path; "\\Docs\\w.db"
// gives "\\Docs".
QString DeviceFolderOf(const QString& devicePath)
{
    return devicePath.left(devicePath.lastIndexOf(u'\\'));
}

// With no backslash, mid(0) returns the whole path; "\\Docs\\w.db" gives "w.db".
QString DeviceFileNameOf(const QString& devicePath)
{
    return devicePath.mid(devicePath.lastIndexOf(u'\\') + 1);
}

// Why a copy found no room for its temporary file beside target.
QString NoTemporaryFileLine(const QString& target, const std::error_code& error)
{
    // The error's system message follows the target path in the logged line.
    return FormatResString(SyncStringId::NoTemporaryFile,
                           {target, QString::fromStdString(error.message())});
}

// Reads exactly count bytes; false at a failed read or an early end.
bool ReadExactly(platform::FileReader& file, char* buffer, qint64 count)
{
    // Short reads are added up: for 10 bytes, reads of 6 and 4 finish the loop.
    while (count > 0) {
        const qint64 read = file.read(buffer, count);
        // Zero is an early end and a negative count a failed read; both fail.
        if (read <= 0) {
            return false;
        }
        buffer += read;
        count -= read;
    }
    return true;
}

} // namespace

CDeviceConnection::~CDeviceConnection()
{
    // Dropping the session is the only step.
    Disconnect();
}

bool CDeviceConnection::Connect(SyncLog* log)
{
    // An old session goes before the new attempt, so a failed Connect never leaves the previous
    // device connected.
    Disconnect();
    m_log = log;
    m_deviceId = platform::DeviceIdentity::NoDevice;
    // Clearing the sweep caches makes the next copy sweep its folders again on this connection.
    m_sweptDesktopFolders.clear();
    m_sweptDeviceFolders.clear();
    m_displayName.clear();
    m_deviceIdText.clear();
    m_oemInfo.clear();
    m_deviceType.clear();

    platform::DeviceLink& link = platform::DeviceLink::current();
    const platform::DeviceIdentity identity = link.identify();
    if (identity.id == platform::DeviceIdentity::NoDevice) {
        return false;
    }
    if (identity.id == platform::DeviceIdentity::GuestDevice) {
        Log(LoadResString(SyncStringId::GuestDevice));
        return false;
    }
    m_deviceId = identity.id;
    // Hexadecimal text, so an id of 255 becomes "ff".
    m_deviceIdText = QString::number(identity.id, 16);
    // Each text from the link is cut to at most 127 characters.
    m_displayName = identity.displayName.left(127);
    m_deviceType = identity.deviceType.left(127);
    m_oemInfo = identity.oemInfo.left(127);

    // The session stays local until it is ready, so on timeout or cancel it is dropped and
    // m_session stays empty.
    auto session = link.startSession();
    if (!session) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + m_connectTimeout;
    // Waits in slices rather than handling events meanwhile: a cancel ends the wait promptly,
    // and no window is reentered under the caller.
    while (!session->waitReady(ConnectWaitSlice)) {
        // The deadline is checked only after a slice, so the wait can run past m_connectTimeout by
        // up to one slice.
        if (IsCancelled() || std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
    }
    m_session = std::move(session);
    Log(FormatResString(SyncStringId::Connected, {m_displayName, m_oemInfo}));
    return true;
}

bool CDeviceConnection::IsStillPluggedIn() const
{
    // Asks the link anew each time and compares with the id stored by Connect.
    return platform::DeviceLink::current().identify().id == m_deviceId;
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
    // An empty path answers false without asking the device.
    if (!m_session || devicePath.isEmpty()) {
        return false;
    }
    const auto entry = m_session->files().find(devicePath);
    // A folder of that path does not count as the file.
    if (!entry || entry->isFolder) {
        return false;
    }
    // The time is written only when asked for and only when the file is found.
    if (lastWrite != nullptr) {
        *lastWrite = FileTimeFrom(entry->lastWrite);
    }
    return true;
}

platform::FileStore* CDeviceConnection::DeviceFiles() const
{
    // Null without a session; callers must check before use.
    return m_session ? &m_session->files() : nullptr;
}

QString CDeviceConnection::PersonalFolder() const
{
    return m_session ? m_session->personalPath() : QString();
}

namespace {

// The suffixes of SQLite's journals beside a desktop file, under either of its names.
QStringList DesktopJournalsOf(const QString& desktopPath)
{
    // The canonical path adds the name with links resolved; it is empty when the file does not
    // exist, and then only the given path is checked.
    QStringList paths{desktopPath};
    const QString canonical = QFileInfo(desktopPath).canonicalFilePath();
    if (!canonical.isEmpty() && canonical != desktopPath) {
        paths << canonical;
    }
    QStringList journals;
    for (const QString& path : std::as_const(paths)) {
        for (const QString& suffix : JournalSuffixes) {
            if (platform::FileStore::current().find(path + suffix)) {
                // A suffix found under both names is listed twice; the callers only test whether
                // any was found.
                journals << suffix;
            }
        }
    }
    return journals;
}

} // namespace

bool DesktopHasJournal(const QString& desktopPath)
{
    return !DesktopJournalsOf(desktopPath).isEmpty();
}

QStringList CDeviceConnection::DeviceJournalsOf(const QString& devicePath) const
{
    QStringList journals;
    if (!m_session) {
        return journals;
    }
    // The folder is listed, so a journal whose name is longer than a device path still counts.
    const auto entries = m_session->files().list(DeviceFolderOf(devicePath));
    // When the folder cannot be listed, each journal is looked up by its full path instead.
    for (const QString& suffix : JournalSuffixes) {
        const bool found =
            entries
                ? std::any_of(entries->begin(), entries->end(),
                              [&](const platform::FileEntry& entry) {
                                  // For "\\Docs\\w.db" this matches "w.db-journal", "W.DB-WAL" and
                                  // the like, case ignored.
                                  return entry.name.compare(DeviceFileNameOf(devicePath) + suffix,
                                                            Qt::CaseInsensitive) == 0;
                              })
                : m_session->files().find(devicePath + suffix).has_value();
        if (found) {
            journals << suffix;
        }
    }
    return journals;
}

bool CDeviceConnection::RemoveAbandonedCopies(const QString& desktopPath, const QString& devicePath)
{
    bool allRemoved = true;
    const QFileInfo desktop(desktopPath);
    // A relative desktop path skips the desktop sweep.
    if (desktop.isAbsolute()) {
        const QString folder = desktop.absolutePath();
        // A folder's first sweep result is kept, so a failed sweep keeps answering false until the
        // next Connect.
        if (!m_sweptDesktopFolders.contains(folder)) {
            m_sweptDesktopFolders.insert(folder, RemoveAbandoned(platform::FileStore::current(),
                                                                 folder, QStringLiteral("/"),
                                                                 DesktopTemporaryName));
        }
        allRemoved = m_sweptDesktopFolders.value(folder);
    }
    const QString deviceFolder = DeviceFolderOf(devicePath);
    // A device path without a backslash has no folder to sweep.
    if (m_session && devicePath.contains(u'\\')) {
        if (!m_sweptDeviceFolders.contains(deviceFolder)) {
            m_sweptDeviceFolders.insert(deviceFolder,
                                        RemoveAbandoned(m_session->files(), deviceFolder,
                                                        QStringLiteral("\\"), DeviceTemporaryName));
        }
        // False if either side's folder still holds a temporary copy.
        allRemoved = m_sweptDeviceFolders.value(deviceFolder) && allRemoved;
    }
    return allRemoved;
}

bool CDeviceConnection::EitherSideMidWrite(const QString& desktopPath, const QString& devicePath,
                                           const platform::FileReader& source,
                                           bool sourceOnDesktop) const
{
    // The rollback journal of a writer waiting for the source's reader to go: the source
    // cannot change while it waits.
    const auto incomplete = [&](const QStringList& journals, bool isSource) {
        return std::any_of(journals.begin(), journals.end(), [&](const QString& suffix) {
            // Example: copying from the desktop while only "-journal" sits beside it and its
            // writer waits for the source's reader counts as complete; any journal on the other
            // side, or a WAL on the source side, counts as incomplete.
            return !(isSource && suffix == RollbackJournalSuffix && source.writerIsWaiting());
        });
    };
    // A journal of a program that has the file open is alive: the file is in use. Only one
    // that no program holds was left by a program stopped mid-write.
    const auto inUse = [&](platform::FileStore& files, const QString& path, bool isSource) {
        if (isSource) {
            return source.openElsewhere();
        }
        // A target whose open reports InUse is in use, even when no reader comes back.
        FileOpenResult opened = FileOpenResult::Failed;
        const auto target = files.openRead(path, opened);
        return opened == FileOpenResult::InUse || (target && target->openElsewhere());
    };
    // Both sides are checked even after the first stops, so each side's reason is logged.
    bool stopped = false;
    if (incomplete(DesktopJournalsOf(desktopPath), sourceOnDesktop)) {
        stopped = true;
        Log(FormatResString(inUse(platform::FileStore::current(), desktopPath, sourceOnDesktop)
                                ? SyncStringId::DesktopFileInUse
                                : SyncStringId::WalletMidWrite,
                            {desktopPath}));
    }
    if (incomplete(DeviceJournalsOf(devicePath), !sourceOnDesktop)) {
        stopped = true;
        // Needs a session; every caller has checked m_session before this.
        Log(FormatResString(inUse(m_session->files(), devicePath, !sourceOnDesktop)
                                ? SyncStringId::DeviceFileInUse
                                : SyncStringId::WalletMidWrite,
                            {devicePath}));
    }
    return stopped;
}

void CDeviceConnection::Log(const QString& line) const
{
    // Without a log, lines are dropped silently.
    if (m_log != nullptr) {
        m_log->AppendLine(line);
    }
}

void CDeviceConnection::LogUnlessUnplugged(const QString& line) const
{
    // After an unplug the failure comes from the unplug, so the line is not logged.
    if (IsStillPluggedIn()) {
        Log(line);
    }
}

bool CDeviceConnection::CopyBlocks(platform::FileReader& source, platform::FileWriter& target,
                                   const CopyProgress& progress)
{
    // The size is taken once; a source that grows or shrinks during the copy fails the final
    // check.
    const qint64 size = source.size();
    // Progress is reported as zero before and after, and with the written total after each block.
    if (progress) {
        progress(0, size);
    }
    std::vector<char> buffer(BlockSize, '\0');
    qint64 readTotal = 0;
    qint64 writtenTotal = 0;
    bool ok = true;
    // An empty source skips reading: both totals are 0, equal to the size, so the copy succeeds.
    if (size > 0) {
        qint64 count = source.read(buffer.data(), BlockSize);
        // A negative read fails the copy; zero ends the loop normally.
        ok = count >= 0;
        // A cancel stops before the next block and leaves writtenTotal below size, so the copy
        // fails.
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
    // Size 10 read as 4, 4 and 2 then 0: both totals reach 10 and the copy succeeds; a source that
    // grew to 12 gives readTotal 12 and fails.
    return ok && writtenTotal == readTotal && writtenTotal == size;
}

bool CDeviceConnection::CopyDeviceToDesktop(const QString& desktopPath, const QString& devicePath,
                                            const CopyProgress& progress)
{
    // Cleared here, so a cancel from an earlier call does not stop this copy.
    m_cancel.store(false);
    if (!m_session || !IsStillPluggedIn()) {
        return false;
    }
    FileOpenResult opened = FileOpenResult::Failed;
    auto source = m_session->files().openRead(devicePath, opened);
    if (!source) {
        LogUnlessUnplugged(FormatResString(SyncStringId::DeviceFileInUse, {devicePath}));
        return false;
    }
    // Checked before the target is created, so nothing is written while either wallet is
    // mid-write.
    if (EitherSideMidWrite(desktopPath, devicePath, *source, false)) {
        return false;
    }
    std::error_code error;
    // The desktop file is replaced only by commit; until then the copy goes to a temporary file
    // beside it.
    auto target = platform::FileStore::current().createReplacement(desktopPath,
                                                                   DesktopTemporaryPattern, error);
    if (!target) {
        Log(NoTemporaryFileLine(desktopPath, error));
        return false;
    }
    const bool copied = CopyBlocks(*source, *target, progress);
    // A write that began during the copy leaves the target uncommitted, and the copy fails.
    if (copied && EitherSideMidWrite(desktopPath, devicePath, *source, false)) {
        return false;
    }
    // Only a commit that answers Ok counts; any other result logs the file as in use.
    const bool ok = copied && target->commit() == FileOpenResult::Ok;
    if (ok) {
        Log(FormatResString(SyncStringId::ReplacedDesktopFile, {desktopPath, devicePath}));
    } else {
        LogUnlessUnplugged(FormatResString(SyncStringId::DesktopFileInUse, {desktopPath}));
    }
    return ok;
}

bool CDeviceConnection::CopyDesktopToDevice(const QString& desktopPath, const QString& devicePath,
                                            const CopyProgress& progress)
{
    m_cancel.store(false);
    if (!m_session || !IsStillPluggedIn()) {
        return false;
    }
    FileOpenResult opened = FileOpenResult::Failed;
    auto source = platform::FileStore::current().openRead(desktopPath, opened);
    if (!source) {
        Log(FormatResString(SyncStringId::DesktopFileInUse, {desktopPath}));
        return false;
    }
    // Local time to the second, for example 14 digits then ".DUV".
    const QString temporaryName =
        QDateTime::currentDateTime().toString(DeviceTemporaryFormat) + DeviceTemporaryExtension;
    const QString temporaryPath = DeviceFolderOf(devicePath) + u'\\' + temporaryName;
    // A copy of that name that another copy is still writing is left alone: this one fails.
    if (DeviceFileExists(temporaryPath) && !m_session->files().removeAbandoned(temporaryPath)) {
        LogUnlessUnplugged(NoTemporaryFileLine(
            devicePath, std::make_error_code(std::errc::device_or_resource_busy)));
        return false;
    }
    if (EitherSideMidWrite(desktopPath, devicePath, *source, true)) {
        return false;
    }
    std::error_code error;
    // The temporary name checked above is the one the device replacement is written under.
    auto target = m_session->files().createReplacement(devicePath, temporaryName, error);
    if (!target) {
        LogUnlessUnplugged(NoTemporaryFileLine(devicePath, error));
        return false;
    }
    const bool copied = CopyBlocks(*source, *target, progress);
    if (copied && EitherSideMidWrite(desktopPath, devicePath, *source, true)) {
        return false;
    }
    const bool ok = copied && target->commit() == FileOpenResult::Ok;
    if (ok) {
        Log(FormatResString(SyncStringId::ReplacedDeviceFile, {devicePath, desktopPath}));
    } else {
        LogUnlessUnplugged(FormatResString(SyncStringId::DeviceFileInUse, {devicePath}));
    }
    return ok;
}

bool CDeviceConnection::HoldSameBytes(const QString& desktopPath, const QString& devicePath,
                                      const CopyProgress& progress)
{
    m_cancel.store(false);
    // Without a session, or with any journal on either side, the answer is false, so the files
    // count as possibly differing.
    if (!m_session || DesktopHasJournal(desktopPath) || !DeviceJournalsOf(devicePath).isEmpty()) {
        return false;
    }
    FileOpenResult opened = FileOpenResult::Failed;
    const auto desktop = platform::FileStore::current().openRead(desktopPath, opened);
    // The device file is opened only after the desktop file opened; different sizes answer false
    // without reading.
    const auto device = desktop ? m_session->files().openRead(devicePath, opened) : nullptr;
    if (!device || desktop->size() != device->size()) {
        return false;
    }
    const qint64 size = desktop->size();
    std::vector<char> desktopBlock(BlockSize);
    std::vector<char> deviceBlock(BlockSize);
    qint64 compared = 0;
    if (progress) {
        progress(0, size);
    }
    while (compared < size && !IsCancelled()) {
        // The last block is shorter: with a block size of 4096, 10000 bytes compare as 4096, 4096
        // and 1808.
        const qint64 count = std::min(BlockSize, size - compared);
        if (!ReadExactly(*desktop, desktopBlock.data(), count) ||
            !ReadExactly(*device, deviceBlock.data(), count) ||
            !std::equal(desktopBlock.begin(), desktopBlock.begin() + count, deviceBlock.begin())) {
            return false;
        }
        compared += count;
        if (progress) {
            progress(compared, size);
        }
    }
    // A cancel leaves compared below size and answers false; two empty files answer true without a
    // read.
    return compared == size;
}
