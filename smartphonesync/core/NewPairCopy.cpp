/*
 * Guards the first copy of a new pair, which targets folders no stored pair names yet. Before
 * copying, CopyForNewPair records the desktop path, device path and device id as a subkey of its
 * own under the utility's registry key. SweepNewPairCopies, run on a later connection, lets the
 * connection remove abandoned temporary copies in those folders and deletes each record whose
 * folders came out clear. Records belong to a device id and are swept only while that device is
 * connected.
 */
#include "NewPairCopy.h"

#include "SyncOptions.h"
#include "SyncPair.h"
#include "platform/QtDebugTrace.h"
#include "platform/Registry.h"

#include <QUuid>

namespace {

using platform::RegAccess;
using platform::RegKey;
using platform::RegResult;

QString CopiesKeyPath()
{
    return DuvessaKeyPath + QStringLiteral("NewPairCopies");
}

struct RememberedCopy
{
    QString keyName;
    QString desktopPath;
    QString devicePath;
    QString deviceId;

    bool SameFolders(const RememberedCopy& other) const
    {
        return desktopPath == other.desktopPath && devicePath == other.devicePath &&
               deviceId == other.deviceId;
    }
};

// Reads every remembered copy. A subkey lacking any of the three path values is left out, so it is
// neither matched by Remember nor swept or deleted. An unreadable parent key gives an empty list.
std::vector<RememberedCopy> RememberedCopies()
{
    std::vector<RememberedCopy> copies;
    RegKey copiesKey;
    QStringList names;
    if (copiesKey.open(DesktopCurrentUser(), CopiesKeyPath(), RegAccess::Read) != RegResult::Ok ||
        copiesKey.subkeyNames(names) != RegResult::Ok) {
        return copies;
    }
    for (const QString& name : std::as_const(names)) {
        RegKey key;
        RememberedCopy copy{name, {}, {}, {}};
        if (key.open(copiesKey, name, RegAccess::Read) == RegResult::Ok &&
            key.queryString(PairValueName::DesktopPath, copy.desktopPath) == RegResult::Ok &&
            key.queryString(PairValueName::DevicePath, copy.devicePath) == RegResult::Ok &&
            key.queryString(PairValueName::DeviceId, copy.deviceId) == RegResult::Ok) {
            copies.push_back(std::move(copy));
        }
    }
    return copies;
}

[[nodiscard]] bool Remember(const RememberedCopy& copy)
{
    // The key name plays no part in the match: a second copy between the same folders on the same
    // device is already covered, and nothing new is written.
    for (const RememberedCopy& known : RememberedCopies()) {
        if (known.SameFolders(copy)) {
            return true;
        }
    }
    RegKey key;
    return key.create(DesktopCurrentUser(), CopiesKeyPath() + u'\\' + copy.keyName) ==
               RegResult::Ok &&
           key.setString(PairValueName::DesktopPath, copy.desktopPath) == RegResult::Ok &&
           key.setString(PairValueName::DevicePath, copy.devicePath) == RegResult::Ok &&
           key.setString(PairValueName::DeviceId, copy.deviceId) == RegResult::Ok;
}

} // namespace

bool CopyForNewPair(CDeviceConnection& connection, CopyDirection direction,
                    const QString& desktopPath, const QString& devicePath,
                    const CopyProgress& progress)
{
    // Each record gets a fresh key name. The desktop path is stored resolved where it can be, as a
    // sync run and the sweep name it, while the copy itself still uses the path as given.
    const RememberedCopy copy{QUuid::createUuid().toString(QUuid::WithoutBraces),
                              AbsoluteDesktopPath(desktopPath).value_or(desktopPath), devicePath,
                              connection.DeviceIdText()};
    // A false result here does not stop the copy; only the copy's own result is returned.
    if (!Remember(copy)) {
        // The copy itself can still be made; only a kill during it would leave its
        // temporary file for the user to remove.
        platform::DebugTrace(QStringLiteral("Duvessa: the new pair's copy was not remembered"));
    }
    return direction == CopyDirection::DesktopToDevice
               ? connection.CopyDesktopToDevice(desktopPath, devicePath, progress)
               : connection.CopyDeviceToDesktop(desktopPath, devicePath, progress);
}

void SweepNewPairCopies(CDeviceConnection& connection)
{
    // Opened lazily on the first record to be forgotten, then reused for the rest of the sweep.
    RegKey copiesKey;
    for (const RememberedCopy& copy : RememberedCopies()) {
        // Skipped, and so kept for a later run: records of another device, and records where
        // RemoveAbandonedCopies left a copy in either folder or could not list one.
        if (copy.deviceId != connection.DeviceIdText() ||
            !connection.RemoveAbandonedCopies(copy.desktopPath, copy.devicePath)) {
            continue;
        }
        if ((copiesKey.isOpen() || copiesKey.open(DesktopCurrentUser(), CopiesKeyPath(),
                                                  RegAccess::ReadWrite) == RegResult::Ok) &&
            copiesKey.deleteTree(copy.keyName) != RegResult::Ok) {
            // Remembered a little longer: the next run sweeps the folders again.
            platform::DebugTrace(QStringLiteral("Duvessa: a swept copy was not forgotten"));
        }
    }
}
