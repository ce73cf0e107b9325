/*
 * Gives the local file store its operations by turning each path into an open folder and a bare
 * name, then handing both to the fileio functions so each step acts relative to that one folder.
 * find, openRead and createReplacement resolve a target that is a symbolic link and act on the
 * file it points to; remove and removeAbandoned pass resolveLink false, so the link itself is what
 * goes.
 */
#include "platform/DeviceLinkFiles.h"

#include "DeviceLinkFileIo.h"
#include "platform/LockedTempFile.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

struct SplitPath
{
    UniqueFd folder;
    QByteArray name;
};

// The open folder of a path and the name in it. A target that is a symbolic link is
// resolved, so the file it points to is the one replaced. None, with the reason in error when
// given, when the path names no file in a folder that can be opened.
std::optional<SplitPath> splitPath(const QString& path, bool resolveLink = true,
                                   std::error_code* error = nullptr)
{
    QFileInfo info(path);
    // A dangling link has an empty canonical path, so it is kept as given and the name used is the
    // link's own.
    if (resolveLink && info.isSymLink() && !info.canonicalFilePath().isEmpty()) {
        info = QFileInfo(info.canonicalFilePath());
    }
    // A path ending in a slash, such as "/tmp/", has no file name and is refused like an empty
    // path.
    if (path.isEmpty() || info.fileName().isEmpty()) {
        if (error != nullptr) {
            *error = std::make_error_code(std::errc::invalid_argument);
        }
        return std::nullopt;
    }
    UniqueFd folder(::open(QFile::encodeName(info.absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isValid()) {
        if (error != nullptr) {
            *error = std::error_code(errno, std::generic_category());
        }
        return std::nullopt;
    }
    return SplitPath{std::move(folder), QFile::encodeName(info.fileName())};
}

} // namespace

FileStore& FileStore::defaultInstance()
{
    // Built on the first call and shared by every later caller.
    static LocalFileStore local;
    return local;
}

std::optional<FileEntry> LocalFileStore::find(const QString& path)
{
    const auto split = splitPath(path);
    return split ? fileio::findAt(split->folder.get(), split->name, fileio::Links::Follow)
                 : std::nullopt;
}

std::optional<std::vector<FileEntry>> LocalFileStore::list(const QString& folder)
{
    // The path itself is the folder here, so it goes straight to open rather than through
    // splitPath.
    UniqueFd fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.isValid() ? fileio::listAt(fd.get(), fileio::Links::Follow) : std::nullopt;
}

std::unique_ptr<FileReader> LocalFileStore::openRead(const QString& path, FileOpenResult& result)
{
    const auto split = splitPath(path);
    if (!split) {
        // Any failure to split, including a folder that cannot be opened, is reported as NotFound.
        result = FileOpenResult::NotFound;
        return nullptr;
    }
    return fileio::openReaderAt(split->folder.get(), split->name, fileio::Links::Follow, result);
}

std::unique_ptr<FileWriter> LocalFileStore::createReplacement(const QString& target,
                                                              const QString& temporaryName,
                                                              std::error_code& error)
{
    // The temporary file is made in the target's own folder so that the commit is a rename within
    // it; a slash would name a file in another folder.
    if (temporaryName.contains(u'/')) {
        error = std::make_error_code(std::errc::invalid_argument);
        return nullptr;
    }
    auto split = splitPath(target, true, &error);
    if (!split) {
        return nullptr;
    }
    // The folder descriptor is moved into the writer, which keeps it to rename the copy over the
    // target on commit.
    return fileio::createWriterAt(std::move(split->folder), QFile::encodeName(temporaryName),
                                  split->name, error);
}

bool LocalFileStore::remove(const QString& path)
{
    const auto split = splitPath(path, false);
    return split && ::unlinkat(split->folder.get(), split->name.constData(), 0) == 0;
}

bool LocalFileStore::removeAbandoned(const QString& path)
{
    const auto split = splitPath(path, false);
    return split && removeAbandonedTemporaryFile(split->folder.get(), split->name);
}

} // namespace platform
