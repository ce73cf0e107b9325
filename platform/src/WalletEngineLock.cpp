#include "platform/WalletEngineLock.h"

#include <cerrno>
#include <fcntl.h>
#include <thread>

namespace platform {
namespace {

// The byte ranges of the engine's file locks, as its file format places them: its pending byte,
// its reserved byte and its shared range.
constexpr off_t PendingByte = 0x40000000;
constexpr off_t ReservedByte = PendingByte + 1;
constexpr off_t SharedFirst = PendingByte + 2;
constexpr off_t SharedSize = 510;
constexpr std::chrono::milliseconds RetrySlice{5};

struct flock Range(short type, off_t start, off_t length)
{
    struct flock range
    {
    };
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = start;
    range.l_len = length;
    return range;
}

// An open file description's lock: closing another descriptor of the file keeps it. Returns 0
// or the errno value of the failure.
int ReadLock(int fd, off_t start, off_t length)
{
    struct flock range = Range(F_RDLCK, start, length);
    while (::fcntl(fd, F_OFD_SETLK, &range) != 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

void Unlock(int fd, off_t start, off_t length)
{
    struct flock range = Range(F_UNLCK, start, length);
    (void)::fcntl(fd, F_OFD_SETLK, &range);
}

// The pending byte keeps a writer from starting to commit; the shared range keeps one that
// has started from writing the file.
int TryReadLock(int fd)
{
    if (const int error = ReadLock(fd, PendingByte, 1)) {
        return error;
    }
    if (const int error = ReadLock(fd, SharedFirst, SharedSize)) {
        Unlock(fd, PendingByte, 1);
        return error;
    }
    return 0;
}

} // namespace

bool TakeWalletReadLock(int fd, std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (const int error = TryReadLock(fd)) {
        if ((error != EAGAIN && error != EACCES) || std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(RetrySlice);
    }
    return true;
}

void ReleaseWalletReadLock(int fd)
{
    Unlock(fd, PendingByte, 1);
    Unlock(fd, SharedFirst, SharedSize);
}

bool WalletWriterIsWaiting(int fd)
{
    struct flock range = Range(F_WRLCK, ReservedByte, 1);
    return ::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

bool WalletOpenElsewhere(int fd)
{
    struct flock range = Range(F_WRLCK, PendingByte, SharedFirst + SharedSize - PendingByte);
    return ::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

} // namespace platform
