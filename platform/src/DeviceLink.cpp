/*
 * Simulates a connected device from a plain-text profile file. The profile says whether a device
 * is present, gives its identity, and names a host folder that serves as the device's file system.
 * SimulatedDeviceLink rereads the profile on each identify or startSession call. A session, once
 * started, waits out the profile's connect delay before reporting ready. DeviceFolderStore maps
 * backslash device paths onto that folder: splitDevicePath checks and splits a path, each part is
 * matched without regard to case and opened relative to its parent's descriptor, and paths under
 * the profile's ROM prefixes are marked and refused for writing or removal.
 */
#include "platform/DeviceLink.h"

#include "DeviceLinkFileIo.h"
#include "platform/LockedTempFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <dirent.h>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

using fileio::Links;

bool profileFlag(const QString& value)
{
    const QString text = value.trimmed().toLower();
    // Trimmed and case-insensitive: "Yes", " ON " and "1" are true; anything else, including an
    // empty value, is false.
    return text == u"1" || text == u"true" || text == u"yes" || text == u"on";
}

quint32 profileHexNumber(const QString& value)
{
    QString text = value.trimmed();
    // "0x1A2B" and "1a2b" both give 0x1A2B; text that does not parse as hex gives NoDevice.
    if (text.startsWith(u"0x", Qt::CaseInsensitive)) {
        text = text.mid(2);
    }
    bool ok = false;
    const quint32 number = text.toUInt(&ok, 16);
    return ok ? number : DeviceIdentity::NoDevice;
}

bool isDevicePathPrefix(const QString& prefix, const QString& path)
{
    // With prefix \Windows, both \windows and \WINDOWS\fonts match, but \WindowsX does not,
    // because the character right after the prefix must be a backslash.
    return path.compare(prefix, Qt::CaseInsensitive) == 0 ||
           (path.size() > prefix.size() && path.at(prefix.size()) == u'\\' &&
            path.startsWith(prefix, Qt::CaseInsensitive));
}

// The device's file system: a local folder reached one part at a time from an open root, so
// no path and no symbolic link can lead out of it.
class DeviceFolderStore final : public FileStore
{
public:
    DeviceFolderStore(QString root, QStringList romPaths)
        : m_root(std::move(root)), m_romPaths(std::move(romPaths))
    {
    }

    std::optional<FileEntry> find(const QString& path) override
    {
        const auto parts = splitDevicePath(path);
        if (!parts) {
            return std::nullopt;
        }
        // An empty part list is the root, which has no parent folder to look it up in, so its
        // entry is built here.
        if (parts->isEmpty()) {
            return FileEntry{QString(), true, false, 0, {}};
        }
        const auto located = locate(*parts, Existence::Required);
        if (!located) {
            return std::nullopt;
        }
        // findAt is given only the folder and the name, so the ROM flag is set here from the full
        // device path.
        auto entry = fileio::findAt(located->folder.get(), located->name, Links::Refuse);
        if (entry) {
            entry->inRom = isInRom(path);
        }
        return entry;
    }

    std::optional<std::vector<FileEntry>> list(const QString& folder) override
    {
        const auto parts = splitDevicePath(folder);
        if (!parts) {
            return std::nullopt;
        }
        // Every part names a folder here, so the whole list is walked. For the root the count is 0
        // and the root descriptor itself is listed.
        const UniqueFd fd = openFolder(*parts, parts->size());
        if (!fd.isValid()) {
            return std::nullopt;
        }
        auto entries = fileio::listAt(fd.get(), Links::Refuse);
        if (entries) {
            // Rebuilds the folder path so each entry's full path can be checked against the ROM
            // prefixes. An entry x becomes \x at the root and \a\b\x in folder \a\b.
            const QString prefix = parts->isEmpty() ? QString() : u'\\' + parts->join(u'\\');
            for (FileEntry& entry : *entries) {
                entry.inRom = isInRom(prefix + u'\\' + entry.name);
            }
        }
        return entries;
    }

    std::unique_ptr<FileReader> openRead(const QString& path, FileOpenResult& result) override
    {
        const auto parts = splitDevicePath(path);
        // The root (no parts) cannot be opened as a file and is reported as not found.
        const auto located =
            parts && !parts->isEmpty() ? locate(*parts, Existence::Required) : std::nullopt;
        if (!located) {
            result = FileOpenResult::NotFound;
            return nullptr;
        }
        return fileio::openReaderAt(located->folder.get(), located->name, Links::Refuse, result);
    }

    std::unique_ptr<FileWriter> createReplacement(const QString& target,
                                                  const QString& temporaryName,
                                                  std::error_code& error) override
    {
        const auto parts = splitDevicePath(target);
        // A leading backslash lets splitDevicePath check the temporary name. Requiring exactly one
        // part rejects names that hold a backslash, and the checks there reject empty, . and ..
        // names and the reserved characters.
        const auto temporaryParts = splitDevicePath(u'\\' + temporaryName);
        if (!parts || parts->isEmpty() || !temporaryParts || temporaryParts->size() != 1) {
            error = std::make_error_code(std::errc::invalid_argument);
            return nullptr;
        }
        if (isInRom(target)) {
            error = std::make_error_code(std::errc::read_only_file_system);
            return nullptr;
        }
        // Optional lets the last part name a file that does not exist yet, while every folder on
        // the way must exist.
        auto located = locate(*parts, Existence::Optional);
        if (!located) {
            // A folder on the way is missing, or is no folder.
            error = std::make_error_code(std::errc::no_such_file_or_directory);
            return nullptr;
        }
        // The folder descriptor is moved into the writer together with both names, so the file is
        // created relative to the folder just checked rather than by path.
        return fileio::createWriterAt(std::move(located->folder), QFile::encodeName(temporaryName),
                                      located->name, error);
    }

    bool remove(const QString& path) override
    {
        const auto located = locateRemovable(path);
        // unlinkat with flags 0 removes files but not folders.
        return located && ::unlinkat(located->folder.get(), located->name.constData(), 0) == 0;
    }

    bool removeAbandoned(const QString& path) override
    {
        const auto located = locateRemovable(path);
        return located && removeAbandonedTemporaryFile(located->folder.get(), located->name);
    }

private:
    enum class Existence
    {
        Required,
        Optional, // a name not found is taken as written, for a file about to be created
    };

    struct Located
    {
        UniqueFd folder;
        QByteArray name;
    };

    // An existing entry that is not in ROM.
    std::optional<Located> locateRemovable(const QString& path) const
    {
        const auto parts = splitDevicePath(path);
        // ROM paths and the root are refused before any file-system access.
        return parts && !parts->isEmpty() && !isInRom(path) ? locate(*parts, Existence::Required)
                                                            : std::nullopt;
    }

    std::optional<Located> locate(const QStringList& parts, Existence existence) const
    {
        // Every part but the last must be a folder; the last is matched inside the folder reached.
        UniqueFd folder = openFolder(parts, parts.size() - 1);
        if (!folder.isValid()) {
            return std::nullopt;
        }
        auto name = matchName(folder.get(), parts.last(), existence);
        if (!name) {
            return std::nullopt;
        }
        return Located{std::move(folder), std::move(*name)};
    }

    UniqueFd openFolder(const QStringList& parts, qsizetype count) const
    {
        // The root is reopened on every call, and each step opens the next folder relative to the
        // previous descriptor.
        UniqueFd folder(
            ::open(QFile::encodeName(m_root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        for (qsizetype i = 0; i < count && folder.isValid(); ++i) {
            const auto name = matchName(folder.get(), parts.at(i), Existence::Required);
            // O_NOFOLLOW makes a symbolic link on the way fail to open, and O_DIRECTORY makes a
            // non-folder fail. A name not found gives -1, which ends the loop with an invalid
            // result.
            folder = UniqueFd(name ? ::openat(folder.get(), name->constData(),
                                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                                   : -1);
        }
        return folder;
    }

    // The stored spelling of a name that matches part without regard to case; the exact
    // spelling wins when both exist.
    static std::optional<QByteArray> matchName(int folderFd, const QString& part,
                                               Existence existence)
    {
        const QByteArray exact = QFile::encodeName(part);
        // AT_SYMLINK_NOFOLLOW tests the name itself, so a link counts as present even when its
        // target is missing.
        if (::faccessat(folderFd, exact.constData(), F_OK, AT_SYMLINK_NOFOLLOW) == 0) {
            return exact;
        }
        std::optional<QByteArray> found;
        // fdopendir takes over the descriptor it is given, and closedir closes it. A second
        // descriptor for the same folder is therefore opened, so folderFd stays open for the
        // caller.
        const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (DIR* folder = listFd >= 0 ? ::fdopendir(listFd) : nullptr) {
            // The first case-insensitive match in readdir order wins. If Readme and README are
            // both stored and readme is asked for, either one may be returned.
            while (const dirent* item = ::readdir(folder)) {
                if (QFile::decodeName(item->d_name).compare(part, Qt::CaseInsensitive) == 0) {
                    found = QByteArray(item->d_name);
                    break;
                }
            }
            ::closedir(folder);
        } else if (listFd >= 0) {
            ::close(listFd);
        }
        // A file about to be created keeps the exact spelling it was asked for.
        if (!found && existence == Existence::Optional) {
            found = exact;
        }
        return found;
    }

    bool isInRom(const QString& devicePath) const
    {
        for (const QString& rom : m_romPaths) {
            if (isDevicePathPrefix(rom, devicePath)) {
                return true;
            }
        }
        return false;
    }

    QString m_root;
    QStringList m_romPaths;
};

class SimulatedSession final : public DeviceSession
{
public:
    // The ready time is fixed at construction, so the connect delay counts from the start of the
    // session.
    explicit SimulatedSession(const DeviceProfile& profile)
        : m_readyAt(std::chrono::steady_clock::now() + profile.connectDelay),
          m_files(profile.root, profile.romPaths), m_tempPath(profile.tempPath),
          m_personalPath(profile.personalPath)
    {
    }

    bool waitReady(std::chrono::milliseconds slice) override
    {
        // Sleeps for one slice at most. With a 500 ms delay and 100 ms slices, about the fifth
        // call returns true. A zero or negative delay makes the first call return true at once.
        const auto until = std::min(std::chrono::steady_clock::now() + slice, m_readyAt);
        std::this_thread::sleep_until(until);
        return std::chrono::steady_clock::now() >= m_readyAt;
    }

    FileStore& files() override { return m_files; }
    QString tempPath() const override { return m_tempPath; }
    QString personalPath() const override { return m_personalPath; }

private:
    std::chrono::steady_clock::time_point m_readyAt;
    DeviceFolderStore m_files;
    QString m_tempPath;
    QString m_personalPath;
};

} // namespace

std::optional<DeviceProfile> DeviceProfile::read(const QString& profilePath)
{
    QFile file(profilePath);
    // An empty path or a file that cannot be opened means no device.
    if (profilePath.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return std::nullopt;
    }
    DeviceProfile profile;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        const qsizetype equals = line.indexOf(u'=');
        // Lines are trimmed first, so indented comments are skipped too. equals <= 0 drops lines
        // with no = and lines that start with one, since those have no key.
        if (line.startsWith(u';') || line.startsWith(u'#') || equals <= 0) {
            continue;
        }
        // Keys are case-insensitive and unknown keys are ignored; a key given twice keeps its last
        // value.
        const QString key = line.left(equals).trimmed().toLower();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == u"connected") {
            profile.connected = profileFlag(value);
        } else if (key == u"id") {
            profile.id = profileHexNumber(value);
        } else if (key == u"guest") {
            profile.guest = profileFlag(value);
        } else if (key == u"devicetype") {
            profile.deviceType = value;
        } else if (key == u"displayname") {
            profile.displayName = value;
        } else if (key == u"oeminfo") {
            profile.oemInfo = value;
        } else if (key == u"root") {
            // A relative root is resolved against the profile's own folder: root=files in
            // /data/dev.ini gives /data/files.
            profile.root = QDir::cleanPath(QFileInfo(profilePath).dir().absoluteFilePath(value));
        } else if (key == u"temppath") {
            profile.tempPath = value;
        } else if (key == u"personalpath") {
            profile.personalPath = value;
        } else if (key == u"rompaths") {
            profile.romPaths.clear();
            // A later rompaths line replaces the list. "\Windows; \Rom;" gives two trimmed
            // prefixes and drops the empty third.
            for (const QString& rom : value.split(u';', Qt::SkipEmptyParts)) {
                profile.romPaths << rom.trimmed();
            }
        } else if (key == u"connectdelay") {
            // toLongLong gives 0 for text that is not a number.
            profile.connectDelay = std::chrono::milliseconds(value.toLongLong());
        } else if (key == u"refuse") {
            profile.refuse = profileFlag(value);
        }
    }
    return profile;
}

std::optional<QStringList> splitDevicePath(const QString& devicePath)
{
    // The empty string and a single backslash both mean the root and give an empty list.
    if (devicePath.isEmpty() || devicePath == u"\\") {
        return QStringList();
    }
    if (devicePath.size() > MaxDevicePathLength || !devicePath.startsWith(u'\\')) {
        return std::nullopt;
    }
    for (const QChar c : devicePath) {
        if (c == u'/' || c == u':' || c == u'*' || c == u'?' || c.unicode() == 0) {
            return std::nullopt;
        }
    }
    // \My Documents\a.txt gives the parts My Documents and a.txt. A doubled or trailing backslash
    // makes an empty part, and the whole path is refused.
    const QStringList parts = devicePath.mid(1).split(u'\\');
    for (const QString& part : parts) {
        if (part.isEmpty() || part == u"." || part == u"..") {
            return std::nullopt;
        }
    }
    return parts;
}

DeviceLink& DeviceLink::defaultInstance()
{
    // Built on the first call and shared after that. It has no profile path of its own, so it
    // falls back to the environment on every use.
    static SimulatedDeviceLink simulated;
    return simulated;
}

SimulatedDeviceLink::SimulatedDeviceLink(QString profilePath)
    : m_profilePath(std::move(profilePath))
{
}

std::optional<DeviceProfile> SimulatedDeviceLink::connectedProfile() const
{
    const QString path =
        m_profilePath.isEmpty() ? qEnvironmentVariable("DUVESSA_DEVICE") : m_profilePath;
    auto profile = DeviceProfile::read(path);
    // Each call rereads the file, so an edit to the profile changes the result of the next call.
    if (!profile || !profile->connected) {
        return std::nullopt;
    }
    return profile;
}

DeviceIdentity SimulatedDeviceLink::identify()
{
    const auto profile = connectedProfile();
    if (!profile) {
        return {};
    }
    if (profile->guest) {
        // A guest device reports only the guest ID, with empty name, type and OEM text.
        return DeviceIdentity{DeviceIdentity::GuestDevice, {}, {}, {}};
    }
    return DeviceIdentity{profile->id, profile->displayName, profile->deviceType, profile->oemInfo};
}

std::unique_ptr<DeviceSession> SimulatedDeviceLink::startSession()
{
    const auto profile = connectedProfile();
    // A session needs a connected profile that does not refuse, is not a guest, has an ID, and
    // names an existing root folder.
    if (!profile || profile->refuse || profile->guest || profile->id == DeviceIdentity::NoDevice ||
        profile->root.isEmpty() || !QFileInfo(profile->root).isDir()) {
        return nullptr;
    }
    return std::make_unique<SimulatedSession>(*profile);
}

} // namespace platform
