#pragma once

#include "platform/DeviceLinkFiles.h"
#include "platform/UniqueFd.h"

#include <QByteArray>
#include <sys/stat.h>
#include <system_error>

namespace platform::fileio {

enum class Links
{
    Follow,
    Refuse, // a symbolic link counts as absent
};

FileEntry entryFromStat(const QString& name, const struct stat& status);

// The entry called name in the folder dirFd.
std::optional<FileEntry> findAt(int dirFd, const QByteArray& name, Links links);
std::optional<std::vector<FileEntry>> listAt(int dirFd, Links links);

// Opens a file (never a folder) for reading under an exclusive, non-blocking advisory lock and
// the engine's read lock; a file a program is committing to or has open in write-ahead mode
// is waited for a while, then InUse.
std::unique_ptr<FileReader> openReaderAt(int dirFd, const QByteArray& name, Links links,
                                         FileOpenResult& result);

// A writer of a new file in dirFd that will replace targetName there; none, with the reason in
// error, when the file cannot be made.
std::unique_ptr<FileWriter> createWriterAt(UniqueFd dirFd, const QByteArray& temporaryName,
                                           const QByteArray& targetName, std::error_code& error);

} // namespace platform::fileio
