/*
 * Exercises CDeviceConnection against the test device: connecting and identifying the phone,
 * looking up device files, and copying a wallet in either direction. A successful copy must
 * replace the target whole and leave no stray file. When a read, write, replace, unplug, cancel,
 * lock or half-done SQLite write gets in the way, the copy must leave the target as it was and log
 * why. Some cases install fault-injecting device and file-store services through ScopedService.
 * The SQLite cases open the desktop wallet as another program would and hold its transaction at a
 * chosen step.
 */
#include "SyncTestFixture.h"
#include "platform/DeviceLinkFaults.h"

#include <QRandomGenerator>
#include <QTest>
#include <gmock/gmock.h>
#include <sqlite3.h>
#include <thread>

using platform::FileFault;

namespace {

// The wallet's path in the device's backslash form; DeviceFile() maps it to where the test device
// keeps that file on the host.
const QString DevicePath = QStringLiteral("\\My Documents\\a.vk2");

// Random content makes a copy that drops, repeats or reorders a block compare unequal to the
// source.
QByteArray RandomBytes(qint64 size)
{
    QByteArray bytes(size, '\0');
    for (char& byte : bytes) {
        byte = char(QRandomGenerator::global()->bounded(256));
    }
    return bytes;
}

class DeviceConnectionTest : public SyncFixture
{
protected:
    // Desktop() is the desktop-side wallet. The device helpers give the host paths behind device
    // paths, so tests can seed and read device content directly.
    QString Desktop() const { return device.desktopPath("a.vk2"); }
    QString DeviceFile() const { return device.hostPath(DevicePath); }
    QString DeviceFolder() const { return device.hostPath("\\My Documents"); }
    QString DesktopFolder() const { return QFileInfo(Desktop()).absolutePath(); }
};

TEST_F(DeviceConnectionTest, AConnectedSmartphoneIsIdentified)
{
    CDeviceConnection connection;
    ASSERT_TRUE(connection.Connect(&sink));
    EXPECT_TRUE(connection.IsSmartphone());
    EXPECT_EQ(connection.DeviceIdText(), "2a0f33c1");
    EXPECT_EQ(connection.OemInfo(), "Delcora SP-200");
    // Connecting with a sink logs one greeting line that names the device and its model.
    EXPECT_EQ(sink.Lines(), QStringList{"Connected to Tavish's phone (Delcora SP-200)!"});
}

// One table row: a device setting to change, whether Connect succeeds, whether the device counts
// as a smartphone, and the exact lines logged.
struct ConnectCase
{
    const char* name;
    const char* key;
    const char* value;
    bool connects;
    bool smartphone;
    QStringList lines;
};

class ConnectTest : public DeviceConnectionTest, public ::testing::WithParamInterface<ConnectCase>
{
};

TEST_P(ConnectTest, OnlyAPartneredSmartphoneConnectsAsOne)
{
    // Each case changes one setting away from the default device, which connects as a smartphone.
    device.set(GetParam().key, GetParam().value);
    CDeviceConnection connection;
    // A short timeout lets the never_ready case end quickly: its device is set not to become ready
    // within it, so Connect returns false.
    connection.SetConnectTimeout(std::chrono::milliseconds(200));
    EXPECT_EQ(connection.Connect(&sink), GetParam().connects);
    EXPECT_EQ(connection.IsSmartphone(), GetParam().smartphone);
    EXPECT_EQ(sink.Lines(), GetParam().lines);
}

// other_case_type and pocket_pc connect and greet but do not count as a smartphone, guest is
// refused with its own line, and the rest fail without logging.
INSTANTIATE_TEST_SUITE_P(
    Table, ConnectTest,
    ::testing::Values(ConnectCase{"no_device", "connected", "0", false, false, {}},
                      ConnectCase{
                          "guest", "guest", "1", false, false, {"Cannot sync with Guest devices."}},
                      ConnectCase{"other_case_type",
                                  "deviceType",
                                  "Smartphone",
                                  true,
                                  false,
                                  {"Connected to Tavish's phone (Delcora SP-200)!"}},
                      ConnectCase{"pocket_pc",
                                  "deviceType",
                                  "PocketPC",
                                  true,
                                  false,
                                  {"Connected to Tavish's phone (Delcora SP-200)!"}},
                      ConnectCase{"refusing", "refuse", "1", false, false, {}},
                      ConnectCase{"never_ready", "connectDelay", "3600000", false, false, {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(DeviceConnectionTest, ACancelledConnectReturnsWhileTheDeviceIsStillStarting)
{
    // With a two-hour connect timeout and the device held unready, only the cancel can end this
    // Connect within the wait.
    device.set("connectDelay", "3600000");
    QObject context;
    std::optional<bool> connected;
    platform::BackgroundTask task;
    ASSERT_TRUE(task.start(
        context,
        [this](const platform::TaskChannel& channel) {
            CDeviceConnection connection;
            connection.SetConnectTimeout(std::chrono::hours(2));
            // WatchCancel ties the connection to the task's token, so task.cancel() on the test
            // thread reaches the Connect running in the task.
            connection.WatchCancel(channel.token());
            return connection.Connect(&sink);
        },
        [&](bool result) { connected = result; }));
    // The cancel comes right after start, so the Connect may be waiting on the device or may not
    // have begun; either way it must return false and log nothing.
    task.cancel();
    // Waits up to two minutes, processing events, for the result callback to set connected.
    ASSERT_TRUE(QTest::qWaitFor([&] { return connected.has_value(); }, 120'000));
    EXPECT_FALSE(*connected);
    EXPECT_TRUE(sink.Lines().isEmpty());
}

TEST_F(DeviceConnectionTest, AConnectHandlesNoEventsOfItsThreadWhileTheDeviceStarts)
{
    device.set("connectDelay", "300");
    bool connecting = false;
    bool handledWhileConnecting = false;
    QObject context;
    // A queued call runs only when this thread processes events; if Connect handled events during
    // the device's delay, the lambda would record connecting as true.
    QMetaObject::invokeMethod(
        &context, [&] { handledWhileConnecting = connecting; }, Qt::QueuedConnection);
    CDeviceConnection connection;
    connecting = true;
    ASSERT_TRUE(connection.Connect(nullptr));
    connecting = false;
    EXPECT_FALSE(handledWhileConnecting) << "no window is reentered under the caller";
}

TEST_F(DeviceConnectionTest, ACopyStartedAfterItsWorkWasCancelledLeavesTheTargetAlone)
{
    // Both directions run in turn, each with freshly written files and its own connection.
    for (const bool toDevice : {true, false}) {
        TestDevice::writeHostFile(toDevice ? Desktop() : DeviceFile(), "the source");
        TestDevice::writeHostFile(toDevice ? DeviceFile() : Desktop(), "the target");
        const auto cancelled = std::make_shared<std::atomic<bool>>(false);
        CDeviceConnection connection;
        connection.WatchCancel(platform::CancelToken(cancelled));
        ASSERT_TRUE(connection.Connect(nullptr));
        // The token is set only after Connect succeeds, so it is the copy itself that must notice
        // the cancel before it touches the target.
        cancelled->store(true);
        const bool copied = toDevice ? connection.CopyDesktopToDevice(Desktop(), DevicePath)
                                     : connection.CopyDeviceToDesktop(Desktop(), DevicePath);
        EXPECT_FALSE(copied) << toDevice;
        EXPECT_EQ(TestDevice::readHostFile(toDevice ? DeviceFile() : Desktop()), "the target");
    }
}

TEST_F(DeviceConnectionTest, AMissingProfileMeansNoDevice)
{
    // With the device unplugged, Connect fails without logging, and DeviceFileExists on the
    // unconnected object returns false.
    device.unplug();
    CDeviceConnection connection;
    EXPECT_FALSE(connection.Connect(&sink));
    EXPECT_TRUE(sink.Lines().isEmpty());
    EXPECT_FALSE(connection.DeviceFileExists(DevicePath));
}

TEST_F(DeviceConnectionTest, AFolderIsNoDeviceFile)
{
    // A file inside Sub.vk2 makes Sub.vk2 a folder whose name looks like a wallet's.
    device.writeFile("\\My Documents\\Sub.vk2\\x", "x");
    device.writeFile(DevicePath, "x");
    CDeviceConnection connection;
    ASSERT_TRUE(connection.Connect(nullptr));
    FileTime time = 0;
    // Lookup ignores case, since the stored file is \My Documents\a.vk2, and a found file reports
    // a nonzero file time through the optional pointer.
    EXPECT_TRUE(connection.DeviceFileExists("\\my documents\\A.VK2", &time));
    EXPECT_NE(time, 0u);
    EXPECT_FALSE(connection.DeviceFileExists("\\My Documents\\Sub.vk2"));
    // An empty path and a missing file both count as no file.
    EXPECT_FALSE(connection.DeviceFileExists(""));
    EXPECT_FALSE(connection.DeviceFileExists("\\My Documents\\missing.vk2"));
}

enum class Direction
{
    DesktopToDevice,
    DeviceToDesktop,
};

class CopySizeTest : public DeviceConnectionTest,
                     public ::testing::WithParamInterface<std::tuple<Direction, qint64>>
{
};

TEST_P(CopySizeTest, TheTargetBecomesAWholeCopy)
{
    // The sizes cover an empty file, a one-byte file and values on both sides of 8192, in both
    // directions.
    const auto [direction, size] = GetParam();
    const QByteArray content = RandomBytes(size);
    const bool toDevice = direction == Direction::DesktopToDevice;
    TestDevice::writeHostFile(toDevice ? Desktop() : DeviceFile(), content);
    // The target already exists with other contents, so the test checks replacement, not creation.
    TestDevice::writeHostFile(toDevice ? DeviceFile() : Desktop(), "previous contents");

    CDeviceConnection connection;
    ASSERT_TRUE(connection.Connect(nullptr));
    std::vector<qint64> progress;
    // Every progress report must carry the full source size as its total.
    const CopyProgress record = [&](qint64 written, qint64 total) {
        EXPECT_EQ(total, size);
        progress.push_back(written);
    };
    ASSERT_TRUE(connection.Connect(&sink));
    const bool copied = toDevice ? connection.CopyDesktopToDevice(Desktop(), DevicePath, record)
                                 : connection.CopyDeviceToDesktop(Desktop(), DevicePath, record);
    ASSERT_TRUE(copied);
    EXPECT_EQ(TestDevice::readHostFile(toDevice ? DeviceFile() : Desktop()), content);
    // Only the wallet remains in each folder, so a successful copy leaves no temporary file
    // behind.
    EXPECT_EQ(TestDevice::entriesOf(DeviceFolder()), QStringList{"a.vk2"});
    EXPECT_EQ(TestDevice::entriesOf(DesktopFolder()), QStringList{"a.vk2"});
    // The last log line names the replaced file first and the source second.
    EXPECT_EQ(sink.Lines().last(),
              toDevice ? Line(SyncStringId::ReplacedDeviceFile, {DevicePath, Desktop()})
                       : Line(SyncStringId::ReplacedDesktopFile, {Desktop(), DevicePath}));
    // Blocks rounds up: with block size B, a size of B + 1 needs 2 blocks, B needs 1 and 0 needs
    // none.
    const qint64 blocks = (size + CDeviceConnection::BlockSize - 1) / CDeviceConnection::BlockSize;
    // A size of B + 1 gives 4 reports: 0, one after each of the 2 blocks, then a closing 0; an
    // empty file gives just the two zeros.
    ASSERT_EQ(qint64(progress.size()), blocks + 2) << "start, one per block, end";
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 0);
    if (blocks > 0) {
        // The report after the last block equals the whole size; an empty file has no block
        // report, so this check is skipped for it.
        EXPECT_EQ(progress.at(progress.size() - 2), size);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CopySizeTest,
                         ::testing::Combine(::testing::Values(Direction::DesktopToDevice,
                                                              Direction::DeviceToDesktop),
                                            ::testing::Values(0, 1, 8191, 8192, 8193, 24576)));

TEST_F(DeviceConnectionTest, ACopyToANewDeviceFileCreatesIt)
{
    TestDevice::writeHostFile(Desktop(), "wallet");
    QDir().mkpath(DeviceFolder());
    CDeviceConnection connection;
    ASSERT_TRUE(connection.Connect(nullptr));
    // A lower-case folder still reaches the existing My Documents folder, and the new file is
    // created under the name as given.
    ASSERT_TRUE(connection.CopyDesktopToDevice(Desktop(), "\\my documents\\New.vk2"));
    EXPECT_EQ(TestDevice::readHostFile(device.hostPath("\\My Documents\\New.vk2")), "wallet");
}

// onDevice picks which side's service gets the fault independently of the direction, so a fault
// can strike either the source or the target.
struct FaultCase
{
    const char* name;
    Direction direction;
    bool onDevice; // the fault strikes the device's files, else the desktop's
    FileFault fault;
    bool cancel; // cancel while the copy waits at the blocked read
};

class CopyFaultTest : public DeviceConnectionTest, public ::testing::WithParamInterface<FaultCase>
{
};

TEST_P(CopyFaultTest, AFailedCopyLeavesTheTargetIntactAndNoTemporaryFile)
{
    const FaultCase& c = GetParam();
    const bool toDevice = c.direction == Direction::DesktopToDevice;
    // Three blocks of random content, so the copy spans several blocks and MidFile lies inside the
    // content.
    const QByteArray content = RandomBytes(3 * CDeviceConnection::BlockSize);
    TestDevice::writeHostFile(toDevice ? Desktop() : DeviceFile(), content);
    TestDevice::writeHostFile(toDevice ? DeviceFile() : Desktop(), "the target as it was");

    platform::SimulatedDeviceLink simulated;
    // The real device link and local file store are wrapped in fault injectors, and ScopedService
    // makes CDeviceConnection use the wrappers while these objects live.
    platform::FaultInjectingDeviceLink faultyDevice(simulated);
    platform::LocalFileStore local;
    platform::FaultInjectingFileStore faultyDesktop(local);
    platform::ScopedService<platform::DeviceLink> deviceService(faultyDevice);
    platform::ScopedService<platform::FileStore> desktopService(faultyDesktop);
    if (c.onDevice) {
        faultyDevice.setFault(c.fault);
    } else {
        faultyDesktop.setFault(c.fault);
    }

    CDeviceConnection connection;
    ASSERT_TRUE(connection.Connect(&sink));
    std::thread canceller;
    // A second thread waits until the injected block holds the copy, cancels, and only then
    // releases it; releasing first would let the copy run on before the cancel is seen.
    if (c.cancel) {
        canceller = std::thread([&] {
            const bool blocked = c.onDevice
                                     ? faultyDevice.waitUntilBlocked(std::chrono::seconds(30))
                                     : faultyDesktop.waitUntilBlocked(std::chrono::seconds(30));
            EXPECT_TRUE(blocked);
            connection.Cancel();
            c.onDevice ? faultyDevice.release() : faultyDesktop.release();
        });
    }
    const bool copied = toDevice ? connection.CopyDesktopToDevice(Desktop(), DevicePath)
                                 : connection.CopyDeviceToDesktop(Desktop(), DevicePath);
    // Join before checking the results, so the canceller's expectation and its use of connection
    // finish within the test.
    if (canceller.joinable()) {
        canceller.join();
    }
    EXPECT_FALSE(copied);
    EXPECT_EQ(TestDevice::readHostFile(toDevice ? DeviceFile() : Desktop()),
              "the target as it was");
    EXPECT_EQ(TestDevice::readHostFile(toDevice ? Desktop() : DeviceFile()), content);
    EXPECT_EQ(TestDevice::entriesOf(DeviceFolder()), QStringList{"a.vk2"});
    EXPECT_EQ(TestDevice::entriesOf(DesktopFolder()), QStringList{"a.vk2"});
    // A device that went away is no file in use: the run reports the missing device.
    const QString inUse = toDevice ? Line(SyncStringId::DeviceFileInUse, {DevicePath})
                                   : Line(SyncStringId::DesktopFileInUse, {Desktop()});
    // For every fault but Unplug, the last line reports the target side as in use, even when the
    // fault struck the source.
    if (c.fault.kind == FileFault::Kind::Unplug) {
        EXPECT_THAT(sink.Lines(), ::testing::Not(::testing::Contains(inUse)));
    } else {
        EXPECT_EQ(sink.Lines().last(), inUse);
    }
}

constexpr qint64 MidFile = CDeviceConnection::BlockSize + 100;
using Kind = FileFault::Kind;

// cancel_to_desktop blocks on the device and cancel_to_device on the desktop, in each case on the
// source being read.
INSTANTIATE_TEST_SUITE_P(
    Table, CopyFaultTest,
    ::testing::Values(
        FaultCase{
            "device_read", Direction::DeviceToDesktop, true, {Kind::FailRead, MidFile, 0}, false},
        FaultCase{"desktop_write",
                  Direction::DeviceToDesktop,
                  false,
                  {Kind::FailWrite, MidFile, 0},
                  false},
        FaultCase{
            "desktop_replace", Direction::DeviceToDesktop, false, {Kind::FailReplace, 0, 0}, false},
        FaultCase{
            "unplug_reading", Direction::DeviceToDesktop, true, {Kind::Unplug, MidFile, 0}, false},
        FaultCase{"cancel_to_desktop",
                  Direction::DeviceToDesktop,
                  true,
                  {Kind::BlockBeforeBlock, 0, 1},
                  true},
        FaultCase{
            "desktop_read", Direction::DesktopToDevice, false, {Kind::FailRead, MidFile, 0}, false},
        FaultCase{
            "device_write", Direction::DesktopToDevice, true, {Kind::FailWrite, MidFile, 0}, false},
        FaultCase{
            "device_replace", Direction::DesktopToDevice, true, {Kind::FailReplace, 0, 0}, false},
        FaultCase{
            "unplug_writing", Direction::DesktopToDevice, true, {Kind::Unplug, MidFile, 0}, false},
        FaultCase{"cancel_to_device",
                  Direction::DesktopToDevice,
                  false,
                  {Kind::BlockBeforeBlock, 0, 2},
                  true}),
    [](const auto& test) { return std::string(test.param.name); });

// lockSource chooses whether the wallet is held open on the side being read or on the side being
// replaced.
struct LockCase
{
    const char* name;
    Direction direction;
    bool lockSource;
};

class WalletInUseTest : public DeviceConnectionTest, public ::testing::WithParamInterface<LockCase>
{
};

TEST_P(WalletInUseTest, AnOpenWalletIsNeitherReadNorReplaced)
{
    const bool toDevice = GetParam().direction == Direction::DesktopToDevice;
    const QString source = toDevice ? Desktop() : DeviceFile();
    const QString target = toDevice ? DeviceFile() : Desktop();
    TestDevice::writeHostFile(source, "new wallet");
    TestDevice::writeHostFile(target, "open wallet");
    // The lock is held for the rest of the test, and the copy must refuse in both cases.
    WalletInUse inUse(GetParam().lockSource ? source : target);
    ASSERT_TRUE(inUse.isLocked());

    CDeviceConnection connection;
    ASSERT_TRUE(connection.Connect(&sink));
    EXPECT_FALSE(toDevice ? connection.CopyDesktopToDevice(Desktop(), DevicePath)
                          : connection.CopyDeviceToDesktop(Desktop(), DevicePath));
    EXPECT_EQ(TestDevice::readHostFile(target), "open wallet");
    EXPECT_EQ(TestDevice::entriesOf(DeviceFolder()), QStringList{"a.vk2"});
    EXPECT_EQ(TestDevice::entriesOf(DesktopFolder()), QStringList{"a.vk2"});
    // The in-use line names the locked side: locking the desktop source of a to-device copy, or
    // the desktop target of a to-desktop copy, gives DesktopFileInUse.
    const QString expected = GetParam().lockSource == toDevice
                                 ? Line(SyncStringId::DesktopFileInUse, {Desktop()})
                                 : Line(SyncStringId::DeviceFileInUse, {DevicePath});
    EXPECT_EQ(sink.Lines().last(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WalletInUseTest,
    ::testing::Values(LockCase{"desktop_source", Direction::DesktopToDevice, true},
                      LockCase{"device_target", Direction::DesktopToDevice, false},
                      LockCase{"device_source", Direction::DeviceToDesktop, true},
                      LockCase{"desktop_target", Direction::DeviceToDesktop, false}),
    [](const auto& test) { return std::string(test.param.name); });

// Another program's change to the desktop wallet, through SQLite alone, held at one step.
class EngineWriter
{
public:
    EngineWriter(const QString& path, int cacheSize)
    {
        EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &m_db), SQLITE_OK);
        // Builds a 400-row table of 1000-byte zero blobs in DELETE journal mode; the cache size
        // then decides whether an uncommitted change stays in memory or spills pages into the
        // file.
        Execute("PRAGMA journal_mode = DELETE; CREATE TABLE t(v); "
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                "INSERT INTO t SELECT zeroblob(1000) FROM n");
        Execute(QByteArray("PRAGMA cache_size = ") + QByteArray::number(cacheSize));
    }
    ~EngineWriter() { sqlite3_close(m_db); }
    EngineWriter(const EngineWriter&) = delete;
    EngineWriter& operator=(const EngineWriter&) = delete;

    void Execute(const QByteArray& sql)
    {
        EXPECT_EQ(sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sql.constData() << ": " << sqlite3_errmsg(m_db);
    }
    // Reports whether COMMIT succeeded, so a test can check that the writer was still able to
    // finish after the copy.
    bool Commit() { return sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK; }

private:
    sqlite3* m_db = nullptr;
};

// The committed rows of a copy: "ok <rows>:<rows still zero>".
QString CommittedRows(const QString& path)
{
    sqlite3* db = nullptr;
    QString result;
    // Opens read-only so that checking the copy cannot change it; if the open fails, the result
    // stays empty.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        // The callback appends each row's first column, for example "ok 400:400" for an untouched
        // copy or "ok 400:0" once every row has been rewritten.
        sqlite3_exec(
            db, "PRAGMA integrity_check; SELECT count(*) || ':' || sum(v = zeroblob(1000)) FROM t",
            [](void* out, int, char** values, char**) {
                *static_cast<QString*>(out) += QString::fromUtf8(values[0]) + u' ';
                return 0;
            },
            &result, nullptr);
    }
    // Closed on both paths, because SQLite can hand back a handle even when the open fails.
    sqlite3_close(db);
    return result.trimmed();
}

TEST_F(DeviceConnectionTest, AWriterPreparingItsChangeWaitsForTheCopyOfTheCommittedWallet)
{
    TestDevice::writeHostFile(DeviceFile(), "the device's wallet");
    // A cache of 10000 pages holds the whole change in memory, so the wallet file keeps only
    // committed data while the journal exists.
    EngineWriter writer(Desktop(), 10'000);
    // Its change is in its cache and its journal, not yet in the wallet.
    writer.Execute("BEGIN IMMEDIATE; UPDATE t SET v = randomblob(1000)");
    ASSERT_TRUE(QFile::exists(Desktop() + "-journal"));

    CDeviceConnection connection;
    ASSERT_TRUE(connection.Connect(&sink));
    EXPECT_TRUE(connection.CopyDesktopToDevice(Desktop(), DevicePath));
    // The device receives the committed state, with all 400 rows still zero.
    EXPECT_EQ(CommittedRows(DeviceFile()), "ok 400:400");
    EXPECT_TRUE(writer.Commit()) << "the writer goes on once the copy is done";
    // After the commit every desktop row has been rewritten, so the copy did not disturb the
    // pending change.
    EXPECT_EQ(CommittedRows(Desktop()), "ok 400:0");
}

TEST_F(DeviceConnectionTest, AWalletAWriterIsCommittingIsNotCopied)
{
    TestDevice::writeHostFile(DeviceFile(), "the device's wallet");
    // A cache too small for the change: its pages go into the wallet before the commit.
    EngineWriter writer(Desktop(), 2);
    // Mid-transaction with pages already spilled into the wallet, the file holds no committed
    // state, so the copy must refuse and leave the device wallet untouched.
    writer.Execute("BEGIN; UPDATE t SET v = randomblob(1000)");

    CDeviceConnection connection;
    ASSERT_TRUE(connection.Connect(&sink));
    EXPECT_FALSE(connection.CopyDesktopToDevice(Desktop(), DevicePath));
    EXPECT_EQ(sink.Lines().last(), Line(SyncStringId::DesktopFileInUse, {Desktop()}));
    EXPECT_EQ(TestDevice::readHostFile(DeviceFile()), "the device's wallet");
    // The writer can still commit after the refused copy.
    EXPECT_TRUE(writer.Commit());
}

struct NoTemporaryCase
{
    const char* name;
    Direction direction;
    const char* target; // a device path, or a desktop file name
    // The error whose standard message the log line must carry.
    std::errc reason;
};

class NoTemporaryFileTest : public DeviceConnectionTest,
                            public ::testing::WithParamInterface<NoTemporaryCase>
{
};

// A copy that finds no room for its temporary file says why, in its own line.
TEST_P(NoTemporaryFileTest, TheCopySaysWhyItMadeNoTemporaryFile)
{
    const NoTemporaryCase& c = GetParam();
    // \Windows is set as the device's read-only area and holds a built-in a.vk2 that no case may
    // change.
    device.set("romPaths", "\\Windows");
    device.writeFile("\\Windows\\a.vk2", "built in");
    TestDevice::writeHostFile(Desktop(), "desktop wallet");
    device.writeFile(DevicePath, "device wallet");
    const bool toDevice = c.direction == Direction::DesktopToDevice;
    // Device targets are used as given, while desktop targets are names under the test's desktop
    // folder, so gone/a.vk2 points into a missing folder.
    const QString target = toDevice ? QString::fromUtf8(c.target) : device.desktopPath(c.target);

    CDeviceConnection connection;
    ASSERT_TRUE(connection.Connect(&sink));
    EXPECT_FALSE(toDevice ? connection.CopyDesktopToDevice(Desktop(), target)
                          : connection.CopyDeviceToDesktop(target, DevicePath));
    // The expected reason is the standard message for the error code, as std::error_code formats
    // it.
    const QString why = QString::fromStdString(std::make_error_code(c.reason).message());
    EXPECT_EQ(sink.Lines().last(), Line(SyncStringId::NoTemporaryFile, {target, why}));
    EXPECT_EQ(TestDevice::readHostFile(device.hostPath("\\Windows\\a.vk2")), "built in");
}

INSTANTIATE_TEST_SUITE_P(
    Table, NoTemporaryFileTest,
    ::testing::Values(NoTemporaryCase{"device_rom", Direction::DesktopToDevice, "\\Windows\\a.vk2",
                                      std::errc::read_only_file_system},
                      NoTemporaryCase{"device_folder_gone", Direction::DesktopToDevice,
                                      "\\Gone\\a.vk2", std::errc::no_such_file_or_directory},
                      NoTemporaryCase{"desktop_folder_gone", Direction::DeviceToDesktop,
                                      "gone/a.vk2", std::errc::no_such_file_or_directory}),
    [](const auto& test) { return std::string(test.param.name); });

// With neither wallet present, each direction fails, and the in-use line names the missing source:
// the desktop for a to-device copy, the device for a to-desktop copy.
TEST_F(DeviceConnectionTest, AMissingSourceIsReportedBySide)
{
    CDeviceConnection connection;
    ASSERT_TRUE(connection.Connect(&sink));
    EXPECT_FALSE(connection.CopyDesktopToDevice(Desktop(), DevicePath));
    EXPECT_EQ(sink.Lines().last(), Line(SyncStringId::DesktopFileInUse, {Desktop()}));
    EXPECT_FALSE(connection.CopyDeviceToDesktop(Desktop(), DevicePath));
    EXPECT_EQ(sink.Lines().last(), Line(SyncStringId::DeviceFileInUse, {DevicePath}));
}

} // namespace
