// A wallet's verifier is its value key, so its file and journal are readable by their owner
// only, whatever the umask they were made under.

#include "WalletFixture.h"
#include "testsupport/ScopedUmask.h"

#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace brennic::testing {
namespace {

// Masking with 07777 keeps only the permission, setuid, setgid and sticky bits, not the file type.
// The helper uses EXPECT rather than ASSERT because ASSERT cannot be used in a function that
// returns a value.
mode_t ModeOf(const std::filesystem::path& path)
{
    struct stat status = {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// A byte copy of Default.ENU made as a program would under the current umask.
void CopyTemplateWallet(const std::filesystem::path& target)
{
    std::ifstream source(DefaultEnuPath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(source)), {});
    // Mode 0666 leaves the result to the umask: 0666 under mask 0, 0644 under 022. O_EXCL makes
    // the open fail if the file already exists.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ::close(fd);
}

TEST(WalletFileMode, NewWalletAndItsJournalAreTheOwnersAlone)
{
    // Both umasks are tried, so the 0600 expected below must come from the data layer and not from
    // the mask; under mask 0 the copy starts as 0666.
    for (const mode_t mask : {mode_t(0), mode_t(022)}) {
        SCOPED_TRACE(mask);
        const ScopedUmask umask(mask);
        const TempFolder folder;
        const std::filesystem::path wallet = folder.path() / "new.vk2";
        CopyTemplateWallet(wallet);
        CDataLayer layer;
        ASSERT_EQ(layer.Connect(ToUtf16(wallet).c_str()), CDataLayer::ConnectNoPassword);
        ASSERT_EQ(layer.SetPassword(CDataLayer::PasswordAlphanumeric, u"pw"), 1);
        EXPECT_EQ(ModeOf(wallet), mode_t(0600));

        CTransaction transaction(layer);
        CCategory category;
        category.SetName(u"pending");
        // A save inside the open transaction makes the journal appear, so its mode can be checked
        // before Commit.
        ASSERT_EQ(layer.Save(&category), 1);
        const std::filesystem::path journal = wallet.string() + "-journal";
        ASSERT_TRUE(std::filesystem::exists(journal));
        EXPECT_EQ(ModeOf(journal), mode_t(0600));
        EXPECT_EQ(transaction.Commit(), 1);
    }
}

TEST(WalletFileMode, ANewPasswordTakesTheRightsOthersHadOnAnExistingWallet)
{
    const TempFolder folder;
    const std::filesystem::path wallet = folder.path() / "shared.vk2";
    std::filesystem::copy_file(DefaultEnuPath(), wallet);
    // Group write and read for everyone are set first, and SetPassword must take them away.
    ASSERT_EQ(::chmod(wallet.c_str(), 0664), 0);
    CDataLayer layer;
    ASSERT_EQ(layer.Connect(ToUtf16(wallet).c_str()), CDataLayer::ConnectNoPassword);
    // Connecting alone changes nothing.
    EXPECT_EQ(ModeOf(wallet), mode_t(0664));
    ASSERT_EQ(layer.SetPassword(CDataLayer::PasswordNumeric, u"1234"), 1);
    EXPECT_EQ(ModeOf(wallet), mode_t(0600));
}

} // namespace
} // namespace brennic::testing
