#include "FileOperations.h"

#include "platform/QtDebugTrace.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class UniqueDescriptor
{
public:
    explicit UniqueDescriptor(int fd) : m_fd(fd) {}
    ~UniqueDescriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    UniqueDescriptor(const UniqueDescriptor&) = delete;
    UniqueDescriptor& operator=(const UniqueDescriptor&) = delete;

    int get() const { return m_fd; }
    // Closes now, reporting a failed close (a write the disk refused).
    int Close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

int WriteAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        data += written;
        size -= written;
    }
    return 0;
}

class SystemFileOperations final : public FileOperations
{
public:
    int Rename(const QString& from, const QString& to, bool replace) override
    {
        const QByteArray source = QFile::encodeName(from);
        const QByteArray target = QFile::encodeName(to);
        if (replace) {
            return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
        }
        if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(),
                        RENAME_NOREPLACE) == 0) {
            return 0;
        }
        if (errno != EINVAL && errno != ENOSYS) {
            return errno;
        }
        // A file system without the no-replace rename: a hard link cannot replace either.
        if (::link(source.constData(), target.constData()) != 0) {
            return errno;
        }
        return ::unlink(source.constData()) == 0 ? 0 : errno;
    }

    int CopyToNewFile(const QString& from, const QString& to) override
    {
        const UniqueDescriptor input(
            ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC));
        if (input.get() < 0) {
            return errno;
        }
        UniqueDescriptor output(::open(QFile::encodeName(to).constData(),
                                       O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR));
        if (output.get() < 0) {
            return errno;
        }
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t read = ::read(input.get(), buffer, sizeof buffer);
            if (read < 0 && errno == EINTR) {
                continue;
            }
            if (read < 0) {
                return errno;
            }
            if (read == 0) {
                break;
            }
            if (const int error = WriteAll(output.get(), buffer, read)) {
                return error;
            }
        }
        if (::fsync(output.get()) != 0) {
            return errno;
        }
        return output.Close();
    }

    int Remove(const QString& path) override
    {
        return ::unlink(QFile::encodeName(path).constData()) == 0 ? 0 : errno;
    }

    int SyncFolder(const QString& folder) override
    {
        const UniqueDescriptor fd(
            ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.get() < 0) {
            return errno;
        }
        return ::fsync(fd.get()) == 0 ? 0 : errno;
    }
};

void TraceFailure(const char* step, int error)
{
    platform::DebugTrace(
        QStringLiteral("Palvane: %1 failed: %2")
            .arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(error))));
}

// A name beside the destination for the copy, hidden and unlikely to be taken.
QString CopyNameBeside(const QString& destination)
{
    const QFileInfo target(destination);
    return target.dir().filePath(QStringLiteral(".%1.moving-%2")
                                     .arg(target.fileName())
                                     .arg(QCoreApplication::applicationPid()));
}

// Across file systems: the copy is complete and flushed before it takes the destination's
// name, and the source goes only after that.
MoveOutcome CopyAcross(FileOperations& files, const QString& source, const QString& destination,
                       bool replace)
{
    const QString copy = CopyNameBeside(destination);
    if (const int error = files.CopyToNewFile(source, copy)) {
        TraceFailure("copying the wallet", error);
        files.Remove(copy);
        return MoveOutcome::Failed;
    }
    if (const int error = files.Rename(copy, destination, replace)) {
        TraceFailure("placing the wallet copy", error);
        files.Remove(copy);
        return MoveOutcome::Failed;
    }
    files.SyncFolder(QFileInfo(destination).absolutePath());
    if (files.Remove(source) != 0) {
        // The wallet is complete at its new place; the old copy is only left behind.
        platform::DebugTrace(
            QStringLiteral("Palvane: the moved wallet's old file could not be removed"));
    }
    return MoveOutcome::Moved;
}

} // namespace

FileOperations& FileOperations::defaultInstance()
{
    static SystemFileOperations system;
    return system;
}

MoveOutcome MoveWalletFile(const QString& source, const QString& destination, bool replace)
{
    FileOperations& files = FileOperations::current();
    const int error = files.Rename(source, destination, replace);
    if (error == 0) {
        files.SyncFolder(QFileInfo(destination).absolutePath());
        return MoveOutcome::Moved;
    }
    if (error == EXDEV) {
        return CopyAcross(files, source, destination, replace);
    }
    TraceFailure("moving the wallet", error);
    return MoveOutcome::Failed;
}

bool PathIsTaken(const QString& path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}
