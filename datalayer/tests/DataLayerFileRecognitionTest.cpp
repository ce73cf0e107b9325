/*
 * Tests how a file is recognised as a wallet, first with the leading-bytes classifier on fixed
 * byte strings and then with the file-level checks on real files in a temporary folder.
 * Recognition looks at no more than the first 44 bytes. Folders, pipes and missing paths are
 * refused as unopenable. File attributes follow the permission bits rather than what the process
 * could actually do.
 */
#include "FileRecognition.h"
#include "WalletFixture.h"

#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>

namespace brennic::testing {
namespace {

using detail::ClassifyLeadingBytes;
using detail::FileAttributes;
using detail::WalletFileKind;

struct LeadingBytesCase
{
    const char* label;
    std::string bytes;
    WalletFileKind expected;
};

// Lets gtest print a case by its label rather than its raw bytes, some of which are zero.
void PrintTo(const LeadingBytesCase& value, std::ostream* out)
{
    *out << value.label;
}

class LeadingBytesTest : public ::testing::TestWithParam<LeadingBytesCase>
{
};

TEST_P(LeadingBytesTest, Classifies)
{
    EXPECT_EQ(ClassifyLeadingBytes(GetParam().bytes), GetParam().expected);
}

// Strings holding zero bytes are built with an explicit length so that the string keeps them. The
// expected results say the word SQLite counts anywhere in the text, lower case does not count, and
// the word after a zero byte does not count.
INSTANTIATE_TEST_SUITE_P(
    FileRecognition, LeadingBytesTest,
    ::testing::Values(
        LeadingBytesCase{"nothing", "", WalletFileKind::NotWallet},
        LeadingBytesCase{"sqlite3", std::string("SQLite format 3\0\x10\0\x01\x01", 21),
                         WalletFileKind::Sqlite3},
        LeadingBytesCase{"sqlite21", "** This file contains an SQLite 2.1 database **",
                         WalletFileKind::OlderGeneration},
        LeadingBytesCase{"textWithWord", "a note that mentions SQLite", WalletFileKind::Sqlite3},
        LeadingBytesCase{"wrongCase", "sqlite format 3", WalletFileKind::NotWallet},
        LeadingBytesCase{"afterZeroByte", std::string("\0SQLite format 3", 16),
                         WalletFileKind::NotWallet}),
    [](const auto& test) { return std::string(test.param.label); });

TEST(FileRecognition, OnlyTheFirst44BytesCount)
{
    TempFolder folder;
    const auto late = folder.path() / "late.txt";
    // 40 filler bytes put the word at bytes 41 to 46, past the 44 that count. With 38 filler bytes
    // the word ends exactly at byte 44 and counts.
    WriteFile(late, std::string(40, 'x') + "SQLite");
    EXPECT_EQ(detail::RecogniseWalletFile(late.string()), WalletFileKind::NotWallet);

    const auto early = folder.path() / "early.txt";
    WriteFile(early, std::string(38, 'x') + "SQLite");
    EXPECT_EQ(detail::RecogniseWalletFile(early.string()), WalletFileKind::Sqlite3);
}

TEST(FileRecognition, FolderAndPipeAreNotOpenedAsFiles)
{
    TempFolder folder;
    EXPECT_EQ(detail::RecogniseWalletFile(folder.path().string()), WalletFileKind::Unopenable);
    const auto pipe = folder.path() / "pipe";
    // Opening a FIFO for reading would block until a writer appears, so the pipe must be refused
    // without being opened.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(detail::RecogniseWalletFile(pipe.string()), WalletFileKind::Unopenable);
    EXPECT_EQ(detail::RecogniseWalletFile((folder.path() / "missing").string()),
              WalletFileKind::Unopenable);
}

TEST(FileRecognition, AttributesFollowThePermissionBits)
{
    TempFolder folder;
    const auto file = folder.path() / "wallet.vk2";
    WriteFile(file, "content");
    EXPECT_EQ(detail::ReadFileAttributes(file.string()), FileAttributes::Present);
    // Even a process that may write anyway (root) sees the file as read-only.
    ::chmod(file.c_str(), 0444);
    EXPECT_EQ(detail::ReadFileAttributes(file.string()), FileAttributes::ReadOnly);
    EXPECT_EQ(detail::ReadFileAttributes((folder.path() / "missing").string()),
              FileAttributes::Missing);
    // A folder reads as Present, since only the permission bits decide here.
    EXPECT_EQ(detail::ReadFileAttributes(folder.path().string()), FileAttributes::Present);
}

} // namespace
} // namespace brennic::testing
