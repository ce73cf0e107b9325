#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <sys/stat.h>

namespace platform {
namespace {

constexpr mode_t kPrivateFolderMode = 0700;

bool IsFolder(const QByteArray& path)
{
    struct stat status = {};
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool Exists(const QByteArray& path)
{
    struct stat status = {};
    return ::lstat(path.constData(), &status) == 0;
}

// The umask only takes rights away, and one that takes the owner's own would leave a folder
// its owner cannot use: the mode is set again after the folder is made.
bool MakeOneFolder(const QByteArray& path)
{
    if (::mkdir(path.constData(), kPrivateFolderMode) == 0) {
        return ::chmod(path.constData(), kPrivateFolderMode) == 0;
    }
    // Another process made it meanwhile.
    return errno == EEXIST && IsFolder(path);
}

} // namespace

bool MakePrivateFolder(const QString& folder)
{
    if (folder.isEmpty()) {
        return false;
    }
    QStringList missing;
    for (QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
         !Exists(QFile::encodeName(path)); path = QFileInfo(path).absolutePath()) {
        missing.prepend(path);
        if (QFileInfo(path).isRoot()) {
            break;
        }
    }
    for (const QString& path : std::as_const(missing)) {
        if (!MakeOneFolder(QFile::encodeName(path))) {
            return false;
        }
    }
    return IsFolder(QFile::encodeName(folder));
}

} // namespace platform
