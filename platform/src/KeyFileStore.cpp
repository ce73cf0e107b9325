#include "KeyFileStore.h"

#include "platform/PrivateFolder.h"
#include "platform/UniqueFd.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <openssl/crypto.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr mode_t kFileMode = 0600;

// Repeats ::read or ::write until size bytes have moved; false on an error or an early end.
template <typename Byte, typename Transfer>
bool TransferExactly(Transfer transfer, int fd, Byte* buffer, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = transfer(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A key file that others may read or write, or that another user owns, may be known or
// chosen by someone else: it is never used.
bool IsPrivateKeyFile(const struct stat& status)
{
    return S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & (S_IRWXG | S_IRWXO)) == 0 &&
           status.st_size == static_cast<off_t>(UserKey::kSize);
}

// Writes the key to a new private file beside path; its name, empty on failure.
QByteArray WriteTemporaryKeyFile(const QByteArray& path, const UserKey& key)
{
    QByteArray name = path + ".XXXXXX";
    UniqueFd file(::mkostemp(name.data(), O_CLOEXEC));
    if (!file.isValid()) {
        return {};
    }
    const bool written =
        ::fchmod(file.get(), kFileMode) == 0 &&
        TransferExactly(::write, file.get(), key.bytes().data(), key.bytes().size()) &&
        ::fsync(file.get()) == 0 && file.close();
    if (!written) {
        ::unlink(name.constData());
        return {};
    }
    return name;
}

} // namespace

std::optional<UserKey> KeyFileStore::Load() const
{
    UniqueFd file(::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat status = {};
    if (!file.isValid() || ::fstat(file.get(), &status) != 0 || !IsPrivateKeyFile(status)) {
        return std::nullopt;
    }
    std::array<unsigned char, UserKey::kSize> bytes{};
    std::optional<UserKey> key;
    if (TransferExactly(::read, file.get(), bytes.data(), bytes.size())) {
        key = UserKey::FromBytes(bytes);
    }
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return key;
}

std::optional<UserKey> KeyFileStore::Keep(const UserKey& key) const
{
    if (m_path.isEmpty() || !MakePrivateFolder(QFileInfo(m_path).absolutePath())) {
        return std::nullopt;
    }
    const QByteArray path = QFile::encodeName(m_path);
    const QByteArray temporary = WriteTemporaryKeyFile(path, key);
    if (temporary.isEmpty()) {
        return std::nullopt;
    }
    // link() never replaces: when another writer was first, its key stays.
    if (::link(temporary.constData(), path.constData()) == 0) {
        ::unlink(temporary.constData());
        return key;
    }
    if (errno == EEXIST) {
        if (std::optional<UserKey> existing = Load()) {
            ::unlink(temporary.constData());
            return existing;
        }
        // A damaged or exposed key file protects nothing: replace it.
        if (::rename(temporary.constData(), path.constData()) == 0) {
            return key;
        }
    }
    ::unlink(temporary.constData());
    return std::nullopt;
}

} // namespace platform
