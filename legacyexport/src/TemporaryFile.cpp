/*
 * Makes a uniquely named file in the temporary folder and keeps only its path; the descriptor from
 * creation is closed before Create returns. The object removes the file when destroyed unless Keep
 * was called or the object was moved from, so only one owner deletes it.
 */
#include "TemporaryFile.h"

#include "platform/UniqueFd.h"

#include <cstdlib>
#include <fcntl.h>
#include <string>

namespace quistor {
namespace {

constexpr std::string_view kSuffix = ".tmp";

std::filesystem::path TemporaryFolder()
{
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

} // namespace

std::optional<TemporaryFile> TemporaryFile::Create(std::string_view prefix)
{
    std::error_code error;
    // An absolute folder keeps the stored path valid if the working directory changes later.
    const auto folder = std::filesystem::absolute(TemporaryFolder(), error);
    if (error) {
        return std::nullopt;
    }
    // For prefix "wallet" in /tmp the pattern is /tmp/walletXXXXXX.tmp; mkostemps fills in the six
    // X in place and leaves the 4-character suffix untouched.
    std::string pattern = (folder / prefix).string() + "XXXXXX" + std::string(kSuffix);
    // mkstemp creates the file with mode 0600.
    platform::UniqueFd file(
        ::mkostemps(pattern.data(), static_cast<int>(kSuffix.size()), O_CLOEXEC));
    if (!file.isValid()) {
        return std::nullopt;
    }
    // pattern now holds the name of the file that was actually created.
    return TemporaryFile(std::filesystem::path(pattern));
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept : m_path(std::move(other.m_path))
{
    // The emptied path stops the moved-from object's destructor from removing the file.
    other.m_path.clear();
}

TemporaryFile::~TemporaryFile()
{
    if (!m_path.empty()) {
        std::error_code ignored;
        // Removal errors are ignored because a destructor has no way to report them.
        std::filesystem::remove(m_path, ignored);
    }
}

} // namespace quistor
