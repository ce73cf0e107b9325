/*
 * Reads device partnerships from the current user's part of the desktop registry and finds the
 * wallet files under the folders they synchronize. PartnerInfo::Load fills one partnership from
 * its key under kPartnersKey, and SynchronizedFolder turns its stored briefcase path into a folder
 * of this computer, or into none. GetSyncedFiles chains these steps: it enumerates the partnership
 * ids, loads each one, and walks the folder of every partnership whose file synchronization is on,
 * appending each wallet file it finds. FindSyncedFile and IsSamePath compare paths only after
 * links are resolved.
 */
#include "PartnerInfo.h"

#include "platform/PrivateFolder.h"
#include "platform/Registry.h"
#include "walletui/WaitCursor.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace {

using platform::RegAccess;
using platform::RegKey;
using platform::RegResult;

constexpr QStringView kPartnersKey = u"Software\\Microsoft\\Windows CE Services\\Partners";
constexpr QStringView kSynchronizationKey = u"Services\\Synchronization";
constexpr QStringView kFileObjectKey = u"Services\\Synchronization\\Objects\\File";
constexpr QStringView kSkippedPartnerId = u"ffffffff";
constexpr quint32 kFileSyncDisabled = 1;

// Opens path under the current-user root for reading. The key is returned even when opening fails,
// so callers must check isOpen() or the result written through result when one is given.
RegKey OpenForReading(QStringView path, RegResult* result = nullptr)
{
    const RegKey currentUser = platform::Registry::forMachine(platform::Machine::Desktop)
                                   .root(platform::RegRoot::CurrentUser);
    RegKey key;
    const RegResult opened = key.open(currentUser, path, RegAccess::Read);
    if (result != nullptr) {
        *result = opened;
    }
    return key;
}

// A text value of string or expandable-string type, unexpanded; empty for any other.
QString ReadText(const RegKey& key, QStringView name)
{
    QString text;
    if (key.queryString(name, text) != RegResult::Ok) {
        return {};
    }
    return text;
}

QString PartnerKeyPath(const QString& id)
{
    return kPartnersKey.toString() + u'\\' + id;
}

// A folder relative to the user's documents: one backslash, then a name.
bool IsDocumentsRelative(const QString& path)
{
    // The path needs at least three characters. "\Ab" counts as relative to the documents folder
    // and "\A" does not. "\\server", with two backslashes, is a network path.
    return path.size() > 2 && path.at(0) == u'\\' && path.at(1) != u'\\';
}

QString PersonalDocumentsFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !platform::MakePrivateFolder(folder)) {
        return {};
    }
    return folder;
}

// Identity of a directory, so that a folder reached twice (a bind mount) is searched once. Links
// inside the folder are never followed; the folder itself may be one.
using FolderIdentity = std::pair<dev_t, ino_t>;

void SearchFolder(const QString& folder, SyncedFileList& files, const QString& deviceName,
                  std::set<FolderIdentity>& searched)
{
    struct stat status
    {
    };
    // stat follows a link, so a folder given as a link is searched at its target. Inserting the
    // folder's device and inode pair fails when that folder was already searched, which ends the
    // call. A missing path or a path that is not a directory also ends it.
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        !searched.insert({status.st_dev, status.st_ino}).second) {
        return;
    }
    // The iterator lists only this folder's own entries. Each subfolder is reached by the
    // recursive call below, as soon as it is met.
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System |
                                     QDir::NoDotAndDotDot | QDir::NoSymLinks);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo entry = entries.fileInfo();
        if (entry.isSymLink()) {
            continue;
        }
        if (entry.isDir()) {
            SearchFolder(entry.filePath(), files, deviceName, searched);
        } else if (entry.isFile() && HasWalletExtension(entry.fileName())) {
            files.append({entry.filePath(), entry.fileName(), folder, deviceName});
        }
    }
}

// The path with every link resolved; a path that does not exist keeps its last part as
// written under its resolved folder.
QString CanonicalPath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty()) {
        return canonical;
    }
    // Example: in "/a/link/new.vk2", link points to "/b" and new.vk2 does not exist yet. The file
    // has no canonical path, its folder becomes "/b", and the result is "/b/new.vk2". When the
    // folder is missing too, the cleaned absolute path is used as written.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty()) {
        return QDir::cleanPath(info.absoluteFilePath());
    }
    return QDir(folder).filePath(info.fileName());
}

} // namespace

bool PartnerInfo::Load(const QString& id)
{
    *this = PartnerInfo();
    m_id = id;
    if (id.isEmpty()) {
        return false;
    }
    const RegKey partner = OpenForReading(PartnerKeyPath(id));
    if (!partner.isOpen()) {
        return false;
    }
    m_displayName = ReadText(partner, u"DisplayName");
    m_oemInfo = ReadText(partner, u"OemInfo");
    m_deviceType = ReadText(partner, u"DeviceType");

    RegKey synchronization;
    if (synchronization.open(partner, kSynchronizationKey, RegAccess::Read) == RegResult::Ok) {
        m_briefcasePath = ReadText(synchronization, u"Briefcase Path");
    }
    if (!m_briefcasePath.isEmpty()) {
        RegKey fileObject;
        quint32 disabled = 0;
        if (fileObject.open(partner, kFileObjectKey, RegAccess::Read) == RegResult::Ok &&
            fileObject.queryDword(u"Disabled", disabled) == RegResult::Ok) {
            // Only a value equal to kFileSyncDisabled turns synchronization off. Disabled 0 gives
            // true, 1 gives false, and 2 also gives true.
            m_fileSyncEnabled = disabled != kFileSyncDisabled;
        }
    }
    return true;
}

QString PartnerInfo::GetBriefcasePath()
{
    // Rewrites m_briefcasePath in place. After one successful call the field holds the joined
    // absolute path, and later calls return it unchanged. When no documents folder is available,
    // the "\Sync" form is kept.
    if (IsDocumentsRelative(m_briefcasePath)) {
        const QString documents = PersonalDocumentsFolder();
        if (!documents.isEmpty()) {
            QString relative = m_briefcasePath.mid(1);
            relative.replace(u'\\', u'/');
            m_briefcasePath = QDir(documents).filePath(relative);
        }
    }
    return m_briefcasePath;
}

std::optional<QString> PartnerInfo::SynchronizedFolder()
{
    // Taken before GetBriefcasePath, which may already rewrite "\Sync" to an absolute path.
    // Without it, the joined path would take the first branch and skip the check that it stays
    // under the documents folder.
    const bool documentsRelative = IsDocumentsRelative(m_briefcasePath);
    const QString folder = GetBriefcasePath();
    if (QDir::isAbsolutePath(folder) && !documentsRelative) {
        return QDir::cleanPath(folder);
    }
    static const QRegularExpression elsewhere(QStringLiteral("^\\\\|^[A-Za-z]:|%"));
    if (folder.isEmpty() || (!documentsRelative && elsewhere.match(folder).hasMatch())) {
        return std::nullopt;
    }
    const QString documents = PersonalDocumentsFolder();
    if (documents.isEmpty()) {
        return std::nullopt;
    }
    QString relative = folder;
    relative.replace(u'\\', u'/');
    // A folder named from the documents folder lies under it: ".." parts that lead out of it
    // name a folder the partnership cannot mean.
    const QString root = QDir::cleanPath(documents);
    // Example with documents "/home/u/Documents": "Sync\Dev" resolves to
    // "/home/u/Documents/Sync/Dev" and is returned, while "..\..\tmp" resolves to "/home/tmp",
    // outside root, so none is returned. For a documents-relative path, filePath keeps the already
    // joined absolute folder as it is, and that folder is checked the same way.
    const QString resolved = QDir::cleanPath(QDir(root).filePath(relative));
    if (resolved != root && !resolved.startsWith(root + u'/')) {
        return std::nullopt;
    }
    return resolved;
}

bool PartnerInfo::IsSmartphone() const
{
    return m_deviceType == u"SmartPhone";
}

bool EnumPartnerIds(QStringList& ids)
{
    RegResult opened = RegResult::Ok;
    const RegKey partners = OpenForReading(kPartnersKey, &opened);
    // Only a missing Partners key counts as success with no ids. Any other failure to open the key
    // or to list its subkeys returns false before anything is appended.
    if (opened == RegResult::NotFound) {
        // No partnership was ever declared.
        return true;
    }
    QStringList names;
    if (!partners.isOpen() || partners.subkeyNames(names) != RegResult::Ok) {
        return false;
    }
    for (const QString& name : std::as_const(names)) {
        if (name.compare(kSkippedPartnerId, Qt::CaseInsensitive) != 0) {
            ids.append(name);
        }
    }
    return true;
}

void FindSyncedFiles(const QString& folder, SyncedFileList& files, const QString& deviceName)
{
    std::set<FolderIdentity> searched;
    SearchFolder(folder, files, deviceName, searched);
}

bool GetSyncedFiles(SyncedFileList& files)
{
    const WaitCursor waitCursor;
    QStringList ids;
    // A failed enumeration leaves ids empty, so nothing is searched and false is returned.
    const bool read = EnumPartnerIds(ids);
    for (const QString& id : std::as_const(ids)) {
        PartnerInfo partner;
        if (partner.Load(id) && partner.IsFileSyncEnabled()) {
            if (const std::optional<QString> folder = partner.SynchronizedFolder()) {
                FindSyncedFiles(*folder, files, partner.GetDisplayName());
            }
        }
    }
    return read;
}

bool FindSyncedFile(const QString& walletPath, QString& deviceName)
{
    SyncedFileList files;
    // A wallet of partnerships that cannot be read is not known to be synchronized.
    (void)GetSyncedFiles(files);
    for (const SyncedFileInfo& file : std::as_const(files)) {
        // When two partnerships' folders hold the same file, the first match in list order wins.
        // deviceName is left untouched when nothing matches.
        if (IsSamePath(file.path, walletPath)) {
            deviceName = file.deviceName;
            return true;
        }
    }
    return false;
}

bool IsSamePath(const QString& first, const QString& second)
{
    return CanonicalPath(first) == CanonicalPath(second);
}

bool HasWalletExtension(const QString& fileName)
{
    // Example: "Home.VK2" matches, and so does a file named only ".vk2". "home.vk2.bak" does not.
    return fileName.endsWith(QStringLiteral(".vk2"), Qt::CaseInsensitive);
}
