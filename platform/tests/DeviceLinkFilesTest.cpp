/*
 * Tests LocalFileStore, which replaces a target by writing a temporary copy that takes the
 * target's place only on commit. Also tests FaultInjectingFileStore, which wraps a store to fail a
 * read, write or replace at a chosen byte, simulate an unplug, or hold a reader until released.
 * WalletInUse takes a lock on a file. While it holds the lock, reads and commits report InUse, and
 * an open reader keeps it from getting the lock.
 */
#include "platform/DeviceLinkFiles.h"

#include "platform/DeviceLinkFaults.h"
#include "testsupport/DeviceLinkTestDevice.h"

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <thread>

using namespace platform;

namespace {

class LocalFileStoreTest : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    LocalFileStore store;
    std::error_code error;
};

TEST_F(LocalFileStoreTest, AReplacementReachesTheTargetOnlyOnCommit)
{
    TestDevice::writeHostFile(path("a.vk2"), "old");
    // The XXXXXX run in the pattern is replaced to make the name unique, while the DUV prefix is
    // kept, as the next two checks show.
    auto writer = store.createReplacement(path("a.vk2"), "DUVXXXXXX.tmp", error);
    ASSERT_NE(writer, nullptr);
    const QString temporary = path(writer->temporaryName());
    EXPECT_TRUE(writer->temporaryName().startsWith("DUV"));
    EXPECT_NE(writer->temporaryName(), "DUVXXXXXX.tmp");
    struct stat status
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(temporary).constData(), &status), 0);
    // The temporary copy is readable and writable by its owner only.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    ASSERT_TRUE(writer->write("new", 3));
    // Writes go to the temporary copy, and the target keeps its old bytes until commit.
    EXPECT_EQ(TestDevice::readHostFile(path("a.vk2")), "old");
    EXPECT_EQ(writer->commit(), FileOpenResult::Ok);
    writer.reset();
    EXPECT_EQ(TestDevice::readHostFile(path("a.vk2")), "new");
    // After commit the temporary name is gone, and only the target remains.
    EXPECT_EQ(TestDevice::entriesOf(folder.path()), QStringList{"a.vk2"});
}

TEST_F(LocalFileStoreTest, AnAbandonedReplacementLeavesNothingBehind)
{
    TestDevice::writeHostFile(path("a.vk2"), "old");
    auto writer = store.createReplacement(path("a.vk2"), "DUVXXXXXX.tmp", error);
    ASSERT_TRUE(writer->write("half", 4));
    // Dropping a writer without committing removes its temporary copy.
    writer.reset();
    EXPECT_EQ(TestDevice::readHostFile(path("a.vk2")), "old");
    EXPECT_EQ(TestDevice::entriesOf(folder.path()), QStringList{"a.vk2"});
}

TEST_F(LocalFileStoreTest, OnlyATemporaryFileNoWriterHoldsIsRemovedAsAbandoned)
{
    TestDevice::writeHostFile(path("a.vk2"), "old");
    auto writer = store.createReplacement(path("a.vk2"), "DUVXXXXXX.tmp", error);
    ASSERT_NE(writer, nullptr);
    ASSERT_TRUE(writer->write("half", 4));
    const QString temporary = path(writer->temporaryName());
    // The live writer's lock makes removeAbandoned refuse its copy and leave it in place.
    EXPECT_FALSE(store.removeAbandoned(temporary)) << "its writer holds it";
    EXPECT_TRUE(QFile::exists(temporary));
    EXPECT_EQ(writer->commit(), FileOpenResult::Ok) << "the writer is not disturbed";
    writer.reset();
    EXPECT_EQ(TestDevice::readHostFile(path("a.vk2")), "half");

    // A copy whose writer is gone holds no lock.
    TestDevice::writeHostFile(path("DUVabc123.tmp"), "left behind");
    // An unheld copy is removed once, and a second call or a folder path returns false.
    EXPECT_TRUE(store.removeAbandoned(path("DUVabc123.tmp")));
    EXPECT_FALSE(store.removeAbandoned(path("DUVabc123.tmp"))) << "gone already";
    EXPECT_FALSE(store.removeAbandoned(folder.path())) << "never a folder";
    EXPECT_EQ(TestDevice::entriesOf(folder.path()), QStringList{"a.vk2"});
}

TEST_F(LocalFileStoreTest, AWalletInUseIsNeitherReadNorReplaced)
{
    TestDevice::writeHostFile(path("a.vk2"), "old");
    WalletInUse inUse(path("a.vk2"));
    ASSERT_TRUE(inUse.isLocked());

    FileOpenResult result{};
    EXPECT_EQ(store.openRead(path("a.vk2"), result), nullptr);
    EXPECT_EQ(result, FileOpenResult::InUse);

    auto writer = store.createReplacement(path("a.vk2"), "DUVXXXXXX.tmp", error);
    ASSERT_TRUE(writer->write("new", 3));
    // The commit is refused with InUse, and dropping the writer removes the copy, so the target
    // keeps its old bytes.
    EXPECT_EQ(writer->commit(), FileOpenResult::InUse);
    writer.reset();
    EXPECT_EQ(TestDevice::readHostFile(path("a.vk2")), "old");
    EXPECT_EQ(TestDevice::entriesOf(folder.path()), QStringList{"a.vk2"});
}

TEST_F(LocalFileStoreTest, AReaderKeepsAWalletProgramOut)
{
    TestDevice::writeHostFile(path("a.vk2"), "bytes");
    FileOpenResult result{};
    auto reader = store.openRead(path("a.vk2"), result);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->size(), 5);
    // While the reader is open WalletInUse cannot take its lock; after the reader closes it can.
    EXPECT_FALSE(WalletInUse(path("a.vk2")).isLocked());
    reader.reset();
    EXPECT_TRUE(WalletInUse(path("a.vk2")).isLocked());
}

TEST_F(LocalFileStoreTest, FoldersAndMissingFilesAreNotFiles)
{
    QDir(folder.path()).mkdir("sub.vk2");
    FileOpenResult result{};
    EXPECT_EQ(store.openRead(path("sub.vk2"), result), nullptr);
    EXPECT_EQ(result, FileOpenResult::NotFound);
    EXPECT_EQ(store.openRead(path("missing.vk2"), result), nullptr);
    EXPECT_EQ(result, FileOpenResult::NotFound);
    // find reports a folder with isFolder set, though openRead treats it as not found. An empty
    // path finds nothing.
    EXPECT_TRUE(store.find(path("sub.vk2"))->isFolder);
    EXPECT_FALSE(store.find(path("missing.vk2")));
    EXPECT_FALSE(store.find(QString()));
}

TEST_F(LocalFileStoreTest, AReplacedSymbolicLinkReplacesTheFileItNames)
{
    TestDevice::writeHostFile(path("real.vk2"), "old");
    ASSERT_TRUE(QFile::link(path("real.vk2"), path("link.vk2")));
    auto writer = store.createReplacement(path("link.vk2"), "DUVXXXXXX.tmp", error);
    ASSERT_TRUE(writer->write("new", 3));
    ASSERT_EQ(writer->commit(), FileOpenResult::Ok);
    // The commit goes through the link: the link stays a link, and the file it names gets the new
    // bytes.
    EXPECT_TRUE(QFileInfo(path("link.vk2")).isSymLink());
    EXPECT_EQ(TestDevice::readHostFile(path("real.vk2")), "new");
}

TEST_F(LocalFileStoreTest, FaultsStrikeAtTheirByte)
{
    TestDevice::writeHostFile(path("a.vk2"), QByteArray(100, 'x'));
    FaultInjectingFileStore faulty(store);
    FileOpenResult result{};
    char buffer[64];

    // With FailRead at byte 64, a read ending exactly at that byte succeeds, and the next read,
    // which would pass it, returns -1.
    faulty.setFault({FileFault::Kind::FailRead, 64, 0});
    auto reader = faulty.openRead(path("a.vk2"), result);
    EXPECT_EQ(reader->read(buffer, 64), 64) << "reaching the byte is allowed";
    EXPECT_EQ(reader->read(buffer, 64), -1) << "passing it is not";
    reader.reset();

    // With FailWrite at 10, the first ten bytes are accepted and the eleventh is refused.
    faulty.setFault({FileFault::Kind::FailWrite, 10, 0});
    auto writer = faulty.createReplacement(path("a.vk2"), "DUVXXXXXX.tmp", error);
    EXPECT_TRUE(writer->write(buffer, 10));
    EXPECT_FALSE(writer->write(buffer, 1));

    // The fault is swapped while the writer is open. FailReplace makes the commit fail, and
    // dropping the writer still removes its copy.
    faulty.setFault({FileFault::Kind::FailReplace, 0, 0});
    EXPECT_EQ(writer->commit(), FileOpenResult::Failed);
    writer.reset();
    EXPECT_EQ(TestDevice::entriesOf(folder.path()), QStringList{"a.vk2"});

    // Under Unplug, openRead still yields a reader, but its first read fails. From then on the
    // store reports unplugged and finds nothing.
    faulty.setFault({FileFault::Kind::Unplug, 0, 0});
    reader = faulty.openRead(path("a.vk2"), result);
    EXPECT_EQ(reader->read(buffer, 1), -1);
    EXPECT_TRUE(faulty.isUnplugged());
    EXPECT_FALSE(faulty.find(path("a.vk2")));
}

TEST_F(LocalFileStoreTest, AReadWaitsAtItsBlockUntilReleased)
{
    TestDevice::writeHostFile(path("a.vk2"), QByteArray(100, 'x'));
    FaultInjectingFileStore faulty(store);
    // With 100 bytes read 50 at a time, block index 1 lets the first read through and holds the
    // reader before the second.
    faulty.setFault({FileFault::Kind::BlockBeforeBlock, 0, 1});
    FileOpenResult result{};
    auto reader = faulty.openRead(path("a.vk2"), result);
    std::atomic<int> blocksRead{0};
    std::thread copier([&] {
        char buffer[50];
        while (reader->read(buffer, 50) > 0) {
            ++blocksRead;
        }
    });
    // waitUntilBlocked returns once the copier is held, at which point exactly one block has been
    // counted.
    ASSERT_TRUE(faulty.waitUntilBlocked(std::chrono::seconds(30)));
    EXPECT_EQ(blocksRead.load(), 1);
    faulty.release();
    copier.join();
    // After release, the second block is read, and the next read hits end of file and ends the
    // loop.
    EXPECT_EQ(blocksRead.load(), 2);
}

} // namespace
