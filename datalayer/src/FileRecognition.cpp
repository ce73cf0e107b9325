#include "FileRecognition.h"

#include "platform/UniqueFd.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brennic::detail {

namespace {

// Reads up to size bytes, going on after interruptions and short reads.
std::size_t readUpTo(int fd, char* buffer, std::size_t size)
{
    std::size_t total = 0;
    while (total < size) {
        const ssize_t got = ::read(fd, buffer + total, size - total);
        if (got > 0) {
            total += static_cast<std::size_t>(got);
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    return total;
}

} // namespace

FileAttributes ReadFileAttributes(const std::string& path)
{
    struct stat status
    {
    };
    if (::stat(path.c_str(), &status) != 0) {
        return FileAttributes::Missing;
    }
    if (!S_ISREG(status.st_mode)) {
        return FileAttributes::Present;
    }
    // Permission bits count even for a process that may write anyway (root).
    const bool writable = (status.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
    return writable ? FileAttributes::Present : FileAttributes::ReadOnly;
}

WalletFileKind ClassifyLeadingBytes(std::string_view leadingBytes)
{
    const std::string_view text = leadingBytes.substr(0, leadingBytes.find('\0'));
    if (text.find("SQLite 2.1 database") != std::string_view::npos) {
        return WalletFileKind::OlderGeneration;
    }
    if (text.find("SQLite") != std::string_view::npos) {
        return WalletFileKind::Sqlite3;
    }
    return WalletFileKind::NotWallet;
}

WalletFileKind RecogniseWalletFile(const std::string& path)
{
    // Non-blocking, so that a pipe put in the wallet's place never stalls the check.
    const platform::UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file.isValid()) {
        return WalletFileKind::Unopenable;
    }
    struct stat status
    {
    };
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return WalletFileKind::Unopenable;
    }
    std::array<char, kLeadingByteCount> buffer{};
    const std::size_t count = readUpTo(file.get(), buffer.data(), buffer.size());
    return ClassifyLeadingBytes(std::string_view(buffer.data(), count));
}

} // namespace brennic::detail
