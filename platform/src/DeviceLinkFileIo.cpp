#include "DeviceLinkFileIo.h"

#include "platform/LockedTempFile.h"
#include "platform/WalletEngineLock.h"

#include <QRandomGenerator>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace platform::fileio {
namespace {

constexpr int MaxUniqueNameAttempts = 100;
// How long a reader waits for another program's commit to end (a commit takes milliseconds),
// or for one that has the file open in write-ahead mode to close it.
constexpr std::chrono::milliseconds CommitPatience{2000};
constexpr std::chrono::milliseconds RetrySlice{10};
const QByteArray WriteAheadLogSuffix = QByteArrayLiteral("-wal");

int noFollowFlag(Links links)
{
    return links == Links::Refuse ? O_NOFOLLOW : 0;
}

int statFlags(Links links)
{
    return links == Links::Refuse ? AT_SYMLINK_NOFOLLOW : 0;
}

// Another process holding any flock on the file (a wallet program holds a shared one while
// the wallet is open) makes this fail at once.
bool lockExclusively(int fd)
{
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

class FdReader final : public FileReader
{
public:
    FdReader(UniqueFd fd, qint64 size) : m_fd(std::move(fd)), m_size(size) {}

    qint64 size() const override { return m_size; }
    bool writerIsWaiting() const override { return WalletWriterIsWaiting(m_fd.get()); }
    bool openElsewhere() const override { return WalletOpenElsewhere(m_fd.get()); }

    qint64 read(char* buffer, qint64 maxBytes) override
    {
        for (;;) {
            const ssize_t count = ::read(m_fd.get(), buffer, static_cast<size_t>(maxBytes));
            if (count >= 0 || errno != EINTR) {
                return count;
            }
        }
    }

private:
    UniqueFd m_fd;
    qint64 m_size;
};

class FdWriter final : public FileWriter
{
public:
    FdWriter(UniqueFd dirFd, UniqueFd fileFd, QByteArray temporaryName, QByteArray targetName)
        : m_dirFd(std::move(dirFd)), m_fileFd(std::move(fileFd)),
          m_temporaryName(std::move(temporaryName)), m_targetName(std::move(targetName))
    {
    }

    ~FdWriter() override
    {
        // Removed while still locked, so no sweep and no other writer meets it half-gone.
        if (!m_committed) {
            ::unlinkat(m_dirFd.get(), m_temporaryName.constData(), 0);
        }
        m_fileFd.reset();
    }

    QString temporaryName() const override { return QString::fromUtf8(m_temporaryName); }

    bool write(const char* data, qint64 bytes) override
    {
        while (bytes > 0) {
            const ssize_t count = ::write(m_fileFd.get(), data, static_cast<size_t>(bytes));
            if (count < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return false;
            }
            data += count;
            bytes -= count;
        }
        return true;
    }

    FileOpenResult commit() override
    {
        // The file stays open, and so locked, until it has its final name: a sweep of
        // abandoned copies never takes it in between.
        if (::fsync(m_fileFd.get()) != 0) {
            return FileOpenResult::Failed;
        }
        // Holding the old target's lock across the rename keeps a wallet program from opening
        // it in between; once renamed, a new open finds the complete copy.
        UniqueFd oldTarget(
            ::openat(m_dirFd.get(), m_targetName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (oldTarget.isValid() && !lockExclusively(oldTarget.get())) {
            return errno == EWOULDBLOCK ? FileOpenResult::InUse : FileOpenResult::Failed;
        }
        if (::renameat(m_dirFd.get(), m_temporaryName.constData(), m_dirFd.get(),
                       m_targetName.constData()) != 0) {
            return FileOpenResult::Failed;
        }
        m_committed = true;
        // The data is on disk already (fsync above); a late close error changes nothing.
        (void)m_fileFd.close();
        ::fsync(m_dirFd.get());
        return FileOpenResult::Ok;
    }

private:
    UniqueFd m_dirFd;
    UniqueFd m_fileFd;
    QByteArray m_temporaryName;
    QByteArray m_targetName;
    bool m_committed = false;
};

QByteArray withUniquePart(const QByteArray& pattern)
{
    static constexpr char Alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = pattern;
    const qsizetype at = name.indexOf("XXXXXX");
    for (qsizetype i = at; i < at + 6; ++i) {
        name[i] = Alphabet[QRandomGenerator::system()->bounded(int(sizeof Alphabet) - 1)];
    }
    return name;
}

// A program writing through the engine alone, without our flock, commits only while no reader
// holds the engine's lock: the copy is the file at one moment. One that has the file open in
// write-ahead mode keeps changes in its log that the file lacks, and moves them into the file
// whatever locks others hold: it is waited for, unlocked, so that it can close and complete
// the file. False when either still holds the file once the patience is spent.
bool takeReadLockOfWholeFile(int dirFd, const QByteArray& name, int fd)
{
    const auto deadline = std::chrono::steady_clock::now() + CommitPatience;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (!TakeWalletReadLock(fd, std::max(left, std::chrono::milliseconds{0}))) {
            return false;
        }
        if (!findAt(dirFd, name + WriteAheadLogSuffix, Links::Refuse) || !WalletOpenElsewhere(fd)) {
            return true;
        }
        ReleaseWalletReadLock(fd);
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(RetrySlice);
    }
}

} // namespace

FileEntry entryFromStat(const QString& name, const struct stat& status)
{
    FileEntry entry;
    entry.name = name;
    entry.isFolder = S_ISDIR(status.st_mode);
    entry.size = status.st_size;
    entry.lastWrite = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(status.st_mtim.tv_sec) +
            std::chrono::nanoseconds(status.st_mtim.tv_nsec)));
    return entry;
}

std::optional<FileEntry> findAt(int dirFd, const QByteArray& name, Links links)
{
    struct stat status
    {
    };
    if (::fstatat(dirFd, name.constData(), &status, statFlags(links)) != 0 ||
        S_ISLNK(status.st_mode)) {
        return std::nullopt;
    }
    if (!S_ISDIR(status.st_mode) && !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return entryFromStat(QString::fromUtf8(name), status);
}

std::optional<std::vector<FileEntry>> listAt(int dirFd, Links links)
{
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) {
        return std::nullopt;
    }
    DIR* folder = ::fdopendir(listFd);
    if (folder == nullptr) {
        ::close(listFd);
        return std::nullopt;
    }
    std::vector<FileEntry> entries;
    while (const dirent* item = ::readdir(folder)) {
        const QByteArray name(item->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        if (auto entry = findAt(dirFd, name, links)) {
            entries.push_back(std::move(*entry));
        }
    }
    ::closedir(folder);
    return entries;
}

std::unique_ptr<FileReader> openReaderAt(int dirFd, const QByteArray& name, Links links,
                                         FileOpenResult& result)
{
    UniqueFd fd(::openat(dirFd, name.constData(), O_RDONLY | O_CLOEXEC | noFollowFlag(links)));
    struct stat status
    {
    };
    if (!fd.isValid() || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        result = !fd.isValid() && errno != ENOENT && errno != ELOOP && errno != ENOTDIR
                     ? FileOpenResult::Failed
                     : FileOpenResult::NotFound;
        return nullptr;
    }
    if (!lockExclusively(fd.get())) {
        result = errno == EWOULDBLOCK ? FileOpenResult::InUse : FileOpenResult::Failed;
        return nullptr;
    }
    if (!takeReadLockOfWholeFile(dirFd, name, fd.get())) {
        result = FileOpenResult::InUse;
        return nullptr;
    }
    result = FileOpenResult::Ok;
    return std::make_unique<FdReader>(std::move(fd), status.st_size);
}

std::unique_ptr<FileWriter> createWriterAt(UniqueFd dirFd, const QByteArray& temporaryName,
                                           const QByteArray& targetName, std::error_code& error)
{
    const bool makeUnique = temporaryName.contains("XXXXXX");
    error = std::make_error_code(std::errc::file_exists);
    for (int attempt = 0; attempt < MaxUniqueNameAttempts; ++attempt) {
        const QByteArray name = makeUnique ? withUniquePart(temporaryName) : temporaryName;
        UniqueFd file(::openat(dirFd.get(), name.constData(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (file.isValid()) {
            if (!lockNewTemporaryFile(dirFd.get(), name, file.get())) {
                continue;
            }
            error.clear();
            return std::make_unique<FdWriter>(std::move(dirFd), std::move(file), name, targetName);
        }
        error = std::error_code(errno, std::generic_category());
        if (errno != EEXIST || !makeUnique) {
            return nullptr;
        }
    }
    return nullptr;
}

} // namespace platform::fileio
