/*
 * Tests for MakePrivateFolder, which creates a folder together with any missing parents. Every
 * folder it creates must end with exactly mode 0700 whatever the process umask, folders that
 * already exist keep their modes, and a path through a file or an empty path fails. ScopedUmask
 * sets the umask for one scope, and PermissionsOf reads the resulting mode back with stat.
 */
#include "platform/PrivateFolder.h"

#include "testsupport/ScopedUmask.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using platform::MakePrivateFolder;

namespace {

mode_t PermissionsOf(const QString& path)
{
    struct stat status = {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits, so
    // a bare folder reads as 0700.
    return status.st_mode & 07777;
}

class PrivateFolderTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QTemporaryDir folder;
};

TEST_F(PrivateFolderTest, EveryFolderMadeIsTheOwnersAloneWhateverTheUmask)
{
    // Masks such as 0700 and 0277 would strip owner bits from a plain mkdir, so the 0700 result
    // cannot come from the umask alone.
    for (const mode_t mask : {0000, 0002, 0022, 0077, 0277, 0700}) {
        SCOPED_TRACE(mask);
        const QString top = folder.filePath(QStringLiteral("umask%1").arg(mask));
        {
            // The umask is restored when this scope ends, before the modes are checked.
            const ScopedUmask umask(mask);
            ASSERT_TRUE(MakePrivateFolder(top + QStringLiteral("/a/b")));
        }
        for (const QString& made :
             {top, top + QStringLiteral("/a"), top + QStringLiteral("/a/b")}) {
            EXPECT_EQ(PermissionsOf(made), 0700u) << made.toStdString();
        }
    }
}

TEST_F(PrivateFolderTest, FoldersThatExistAreLeftAsTheyAre)
{
    const QString shared = folder.filePath(QStringLiteral("shared"));
    ASSERT_EQ(::mkdir(QFile::encodeName(shared).constData(), 0755), 0);
    // mkdir's mode is reduced by the current umask, so chmod sets exactly 0755.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0755), 0);
    // With umask 0, a new folder made with a wider mode would come out wider than 0700, so the
    // check on "mine" below is meaningful.
    const ScopedUmask umask(0);

    EXPECT_TRUE(MakePrivateFolder(shared));
    EXPECT_TRUE(MakePrivateFolder(shared + QStringLiteral("/mine")));
    EXPECT_EQ(PermissionsOf(shared), 0755u);
    EXPECT_EQ(PermissionsOf(shared + QStringLiteral("/mine")), 0700u);
    // An existing folder named with a trailing '/' still counts as success.
    EXPECT_TRUE(MakePrivateFolder(shared + QStringLiteral("/mine/")))
        << "a trailing separator names the same folder";
}

TEST_F(PrivateFolderTest, APathThroughAFileOrNoPathMakesNothing)
{
    QFile file(folder.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    EXPECT_FALSE(MakePrivateFolder(file.fileName()));
    EXPECT_FALSE(MakePrivateFolder(file.fileName() + QStringLiteral("/below")));
    EXPECT_FALSE(MakePrivateFolder(QString()));
}

} // namespace
