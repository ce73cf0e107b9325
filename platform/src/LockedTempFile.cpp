/*
 * Lets a writer claim a temporary file and a cleaner remove one whose writer is gone, both through
 * a non-blocking exclusive flock: a lock that cannot be taken means the file is still held by
 * someone. After locking, each side checks that the name still refers to the very file it locked,
 * since it may have been unlinked or replaced meanwhile.
 */
#include "platform/LockedTempFile.h"

#include "platform/UniqueFd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace platform {
namespace {

bool lockWithoutWaiting(int fd)
{
    // Retries only when a signal interrupted the call; a lock held elsewhere fails at once.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

// Whether name in folderFd is the very file open as fd.
bool namesOpenFile(int folderFd, const QByteArray& name, int fd)
{
    struct stat named
    {
    };
    struct stat open
    {
    };
    return ::fstatat(folderFd, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(fd, &open) == 0 && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

} // namespace

bool lockNewTemporaryFile(int folderFd, const QByteArray& name, int fileFd)
{
    if (!lockWithoutWaiting(fileFd)) {
        if (namesOpenFile(folderFd, name, fileFd)) {
            (void)::unlinkat(folderFd, name.constData(), 0); // unusable; nothing else to do
        }
        return false;
    }
    // Between creating and locking, a cleaner may have removed the name; this check catches that.
    return namesOpenFile(folderFd, name, fileFd);
}

bool removeAbandonedTemporaryFile(int folderFd, const QByteArray& name)
{
    const UniqueFd file(
        ::openat(folderFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status
    {
    };
    if (!file.isValid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        !lockWithoutWaiting(file.get()) || !namesOpenFile(folderFd, name, file.get())) {
        return false;
    }
    return ::unlinkat(folderFd, name.constData(), 0) == 0;
}

} // namespace platform
