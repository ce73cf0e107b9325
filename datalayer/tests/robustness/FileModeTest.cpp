// Files that hold or guard secrets are their owner's alone whatever the umask: a new wallet
// (its verifier is the value key), its journal, the user-key file and the registry, each
// with every folder made for it. A key file that others may read or write is not used.

#include "../WalletFixture.h"
#include "ChildProcess.h"
#include "platform/UserSecretProtector.h"

#include <map>
#include <sstream>

namespace brennic::testing {
namespace {

// Each case gets a fresh folder; the parameter is the umask as octal text.
class FileModeTest : public ::testing::TestWithParam<const char*>
{
protected:
    TempFolder m_folder;
};

TEST_P(FileModeTest, SecretsAndTheirFoldersAreTheOwnersAlone)
{
    // The umask is set in a separate process, so this test process's own umask is left alone.
    ChildProcess child(VESSIK_FILE_MODES_CHILD, {GetParam(), m_folder.path().string()}, {});
    const ChildExit exit = child.wait();
    ASSERT_TRUE(exit.succeeded()) << exit;
    std::map<std::string, std::string> modes;
    std::istringstream lines(exit.output);
    // Each output line is a name and an octal mode; a repeated name keeps its last mode.
    for (std::string what, mode; lines >> what >> mode;) {
        modes[what] = mode;
    }
    const std::map<std::string, std::string> expected = {
        {"wallet", "600"},          {"journal", "600"},
        {"key-file", "600"},        {"key-folder", "700"},
        {"key-data-folder", "700"}, {"registry-file", "600"},
        {"registry-folder", "700"}, {"registry-config-folder", "700"},
    };
    // Comparing whole maps also fails on a missing or extra entry, and a file never made is
    // reported as "missing".
    EXPECT_EQ(modes, expected);
}

// With umask 000 nothing is masked, so only the program's own modes keep the files private; 022 is
// a common default.
INSTANTIATE_TEST_SUITE_P(Umasks, FileModeTest, ::testing::Values("000", "022"),
                         [](const auto& test) { return std::string("Umask") + test.param; });

class KeyFileModeTest : public ::testing::TestWithParam<std::filesystem::perms>
{
};

TEST_P(KeyFileModeTest, AKeyFileOthersMayReadOrWriteIsNotUsed)
{
    TempFolder folder;
    const std::filesystem::path keyFile = folder.path() / "user-key" / "user.key";
    const platform::UserSecretProtector protector(
        {false, QString::fromStdString(keyFile.string())});
    const std::optional<QByteArray> blob = protector.Protect("secret", "wallet");
    ASSERT_TRUE(blob);
    // The round trip first shows the key works, so the later failure comes from the mode alone.
    ASSERT_EQ(protector.Unprotect(*blob, "wallet"), QByteArray("secret"));

    // add ORs one bit into the current mode, keeping the owner's read and write bits.
    std::filesystem::permissions(keyFile, GetParam(), std::filesystem::perm_options::add);
    EXPECT_EQ(protector.Unprotect(*blob, "wallet"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Modes, KeyFileModeTest,
                         ::testing::Values(std::filesystem::perms::group_read,
                                           std::filesystem::perms::others_read,
                                           std::filesystem::perms::group_write,
                                           std::filesystem::perms::others_write),
                         [](const auto& test) {
                             // Only the four values above reach here, so default stands for
                             // others_write.
                             switch (test.param) {
                             case std::filesystem::perms::group_read:
                                 return "GroupReadable";
                             case std::filesystem::perms::others_read:
                                 return "OthersReadable";
                             case std::filesystem::perms::group_write:
                                 return "GroupWritable";
                             default:
                                 return "OthersWritable";
                             }
                         });

} // namespace
} // namespace brennic::testing
