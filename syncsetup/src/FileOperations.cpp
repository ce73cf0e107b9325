#include "FileOperations.h"

#include "platform/QtDebugTrace.h"
#include "platform/WalletEngineLock.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::UniqueFd;

// What a journal beside a wallet is named, rollback and write-ahead alike.
constexpr const char* kJournalSuffixes[] = {"-journal", "-wal"};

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

int CopyBytes(int input, int output)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t read = ::read(input, buffer, sizeof buffer);
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read < 0) {
            return errno;
        }
        if (read == 0) {
            return 0;
        }
        if (const int error = WriteAll(output, buffer, read)) {
            return error;
        }
    }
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

    int Exchange(const QString& first, const QString& second) override
    {
        if (::renameat2(AT_FDCWD, QFile::encodeName(first).constData(), AT_FDCWD,
                        QFile::encodeName(second).constData(), RENAME_EXCHANGE) == 0) {
            return 0;
        }
        return errno == ENOSYS ? EINVAL : errno;
    }

    int CopyToNewFile(const QString& from, const QString& to, UniqueFd& held) override
    {
        const UniqueFd input(::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC));
        struct stat status
        {
        };
        if (!input.isValid() || ::fstat(input.get(), &status) != 0) {
            return errno;
        }
        UniqueFd output(::open(QFile::encodeName(to).constData(),
                               O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR));
        if (!output.isValid()) {
            return errno;
        }
        // Nobody else has the new file open yet, so the lock is free.
        if (::flock(output.get(), LOCK_EX | LOCK_NB) != 0) {
            return errno;
        }
        if (const int error = CopyBytes(input.get(), output.get())) {
            return error;
        }
        // A sync partner compares modification times: the copy is the same wallet.
        const struct timespec times[] = {status.st_atim, status.st_mtim};
        if (::futimens(output.get(), times) != 0 || ::fsync(output.get()) != 0) {
            return errno;
        }
        held = std::move(output);
        return 0;
    }

    int Remove(const QString& path) override
    {
        return ::unlink(QFile::encodeName(path).constData()) == 0 ? 0 : errno;
    }

    int SyncFolder(const QString& folder) override
    {
        const UniqueFd fd(
            ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!fd.isValid()) {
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

// Cleaning up after a failed step: the failure already reported is the one that matters.
void RemoveQuietly(FileOperations& files, const QString& path)
{
    if (const int error = files.Remove(path); error != 0 && error != ENOENT) {
        TraceFailure("removing a partial copy", error);
    }
}

void SyncFolderOf(FileOperations& files, const QString& path)
{
    if (const int error = files.SyncFolder(QFileInfo(path).absolutePath())) {
        // The rename is done; only a crash before the disk catches up could undo it.
        TraceFailure("flushing the folder", error);
    }
}

// Whether a journal of the database engine lies beside the file.
bool HasJournalBeside(const QString& path)
{
    for (const char* suffix : kJournalSuffixes) {
        if (PathIsTaken(path + QLatin1String(suffix))) {
            return true;
        }
    }
    return false;
}

// The database engine's read lock on the wallet: while it is held no program can write the
// wallet, and it is refused while one is writing.
class WalletReadLock
{
public:
    explicit WalletReadLock(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        m_refused = m_fd.isValid() && !platform::TakeWalletReadLock(m_fd.get());
    }

    // Another program is writing the wallet. A wallet that cannot be opened is left to the
    // move to report.
    bool IsRefused() const { return m_refused; }

private:
    UniqueFd m_fd;
    bool m_refused = false;
};

// A name beside the destination for the copy, hidden and unlikely to be taken.
QString CopyNameBeside(const QString& destination)
{
    const QFileInfo target(destination);
    return target.dir().filePath(QStringLiteral(".%1.moving-%2")
                                     .arg(target.fileName())
                                     .arg(QCoreApplication::applicationPid()));
}

// Puts the complete copy at the destination's name. With replace, the file there is swapped
// out and kept at the copy's name, so that the swap can be undone.
int PlaceCopy(FileOperations& files, const QString& copy, const QString& destination, bool replace,
              bool& swapped)
{
    swapped = false;
    if (replace) {
        const int error = files.Exchange(copy, destination);
        if (error != EINVAL) {
            swapped = error == 0;
            return error;
        }
    }
    return files.Rename(copy, destination, replace);
}

// Across file systems: the copy is complete and flushed before it takes the destination's
// name, and the move counts only once the source is gone; otherwise the copy is taken back.
MoveOutcome CopyAcross(FileOperations& files, const QString& source, const QString& destination,
                       bool replace)
{
    const QString copy = CopyNameBeside(destination);
    UniqueFd held;
    if (const int error = files.CopyToNewFile(source, copy, held)) {
        TraceFailure("copying the wallet", error);
        RemoveQuietly(files, copy);
        return MoveOutcome::Failed;
    }
    bool swapped = false;
    if (const int error = PlaceCopy(files, copy, destination, replace, swapped)) {
        TraceFailure("placing the wallet copy", error);
        RemoveQuietly(files, copy);
        return MoveOutcome::Failed;
    }
    SyncFolderOf(files, destination);
    if (const int error = files.Remove(source)) {
        TraceFailure("removing the moved wallet's old file", error);
        // Two wallets would be used in turn: the source stays the only one.
        if (swapped && files.Exchange(copy, destination) == 0) {
            RemoveQuietly(files, copy);
        } else {
            RemoveQuietly(files, destination);
        }
        SyncFolderOf(files, destination);
        return MoveOutcome::SourceNotRemoved;
    }
    if (swapped) {
        RemoveQuietly(files, copy);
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
    const WalletReadLock lock(source);
    if (lock.IsRefused() || HasJournalBeside(source)) {
        return MoveOutcome::SourceMidWrite;
    }
    if (HasJournalBeside(destination)) {
        return MoveOutcome::DestinationMidWrite;
    }
    FileOperations& files = FileOperations::current();
    const int error = files.Rename(source, destination, replace);
    if (error == 0) {
        SyncFolderOf(files, destination);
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

void RemoveLeftoverCopies(const QString& folder)
{
    if (folder.isEmpty()) {
        return;
    }
    static const QRegularExpression leftover(QStringLiteral("^\\..+\\.moving-\\d+$"));
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!leftover.match(name).hasMatch()) {
            continue;
        }
        const QString path = dir.filePath(name);
        const UniqueFd fd(
            ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        // A copy still locked belongs to a move that is running.
        if (fd.isValid() && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
            RemoveQuietly(FileOperations::defaultInstance(), path);
        }
    }
}
