/*
 * Tests the sync engine against the simulated device and the test registry provided by
 * SyncFixture. Each test writes a desktop file and a device file per pair with chosen times and
 * stores the pair with a LastSync. It then runs the engine once, or starts it on its own thread,
 * and checks the sink's lines and questions, the file contents and each pair's stored LastSync.
 * Faults come from services swapped in for a test's scope: a fault-injecting device link or
 * desktop store, a fake clock, refused threads or an unusable registry.
 */
#include "SyncTestFixture.h"
#include "platform/DeviceLinkFaults.h"
#include "platform/FakeClock.h"
#include "testsupport/RefusedThreads.h"
#include "testsupport/WaitUntil.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <gmock/gmock.h>

namespace {

class SyncEngineTest : public SyncFixture
{
protected:
    // TryBeginBusy must succeed before Run, and Run must leave the engine no longer busy, so a run
    // releases the flag it was given.
    QStringList RunOnce()
    {
        SyncEngine engine(sink);
        EXPECT_TRUE(engine.TryBeginBusy());
        engine.Run();
        EXPECT_FALSE(engine.IsBusy());
        return sink.Lines();
    }

    // A desktop file and a device file for one pair, last written at the given times.
    void WriteFiles(const QString& name, const QByteArray& desktopBytes,
                    const QDateTime& desktopTime, const QByteArray& deviceBytes,
                    const QDateTime& deviceTime)
    {
        // The desktop copy goes to the fixture's desktop folder and the device copy under \My
        // Documents, each stamped with its own time.
        TestDevice::writeHostFile(device.desktopPath(name), desktopBytes, desktopTime);
        device.writeFile("\\My Documents\\" + name, deviceBytes, deviceTime);
    }

    QString DesktopOf(const QString& name) const { return device.desktopPath(name); }
    static QString DeviceOf(const QString& name) { return "\\My Documents\\" + name; }
    // The line a run writes once it reaches the simulated device as the fixture sets it up.
    QString Connected() const { return "Connected to Tavish's phone (Delcora SP-200)!"; }
};

struct CompareCase
{
    // A side counts as changed only when its time is later than LastSync. Offsets 0 and -1 are
    // unchanged and 1 is changed, so {1, 0} gives DesktopChanged and {1, 1} gives BothChanged.
    int desktopOffset; // seconds from LastSync
    int deviceOffset;
    unsigned line;
    int state;
};

class CompareTest : public SyncEngineTest, public ::testing::WithParamInterface<CompareCase>
{
};

TEST_P(CompareTest, EachSideIsComparedWithTheLastSync)
{
    const QDateTime lastSync = At(12, 0, 0);
    WriteFiles("a.vk2", "d", lastSync.addSecs(GetParam().desktopOffset), "v",
               lastSync.addSecs(GetParam().deviceOffset));
    CSyncPair& pair = StorePair("p", DesktopOf("a.vk2"), DeviceOf("a.vk2"), lastSync);
    CDeviceConnection connection;
    ASSERT_TRUE(connection.Connect(nullptr));

    // Verify must pass and report the Verifying line before the comparison, which then adds
    // exactly one line.
    ASSERT_TRUE(pair.Verify(connection, sink));
    EXPECT_EQ(pair.CompareWithLastSync(sink), GetParam().state);
    const QString desktop = DesktopOf("a.vk2");
    const QString deviceFile = DeviceOf("a.vk2");
    // A one-side line names only that side's file, while AlreadySynced and BothModified name both.
    const QString expected = GetParam().line == SyncStringId::DesktopModified
                                 ? Line(GetParam().line, {desktop})
                             : GetParam().line == SyncStringId::DeviceModified
                                 ? Line(GetParam().line, {deviceFile})
                                 : Line(GetParam().line, {desktop, deviceFile});
    EXPECT_EQ(sink.Lines(),
              QStringList({Line(SyncStringId::Verifying, {desktop, deviceFile}), expected}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CompareTest,
    ::testing::Values(CompareCase{-1, -1, SyncStringId::AlreadySynced, InSync},
                      CompareCase{0, 0, SyncStringId::AlreadySynced, InSync},
                      CompareCase{-1, 0, SyncStringId::AlreadySynced, InSync},
                      CompareCase{1, -1, SyncStringId::DesktopModified, DesktopChanged},
                      CompareCase{1, 0, SyncStringId::DesktopModified, DesktopChanged},
                      CompareCase{0, 1, SyncStringId::DeviceModified, DeviceChanged},
                      CompareCase{-1, 1, SyncStringId::DeviceModified, DeviceChanged},
                      CompareCase{1, 1, SyncStringId::BothModified, BothChanged}));

TEST_F(SyncEngineTest, TheRunReportsEveryPairAndTheSummary)
{
    const QDateTime lastSync = At(12, 0, 0);
    // Only the device file of gone.vk2 exists, so its pair is skipped for the missing desktop
    // file.
    device.writeFile(DeviceOf("gone.vk2"), "v", lastSync);
    WriteFiles("kept.vk2", "d", lastSync.addSecs(-60), "v", lastSync.addSecs(-60));
    // Pairs run in key-name order, so the numbered prefixes fix the order of the lines.
    StorePair("1-first", DesktopOf("gone.vk2"), DeviceOf("gone.vk2"), lastSync);
    StorePair("2-second", DesktopOf("kept.vk2"), DeviceOf("kept.vk2"), lastSync);
    // This pair is stored for device 77, not the connected one. It is neither reported nor
    // counted, so the summary reads 1 of 2, and its LastSync stays.
    StorePair("3-other-device", DesktopOf("kept.vk2"), DeviceOf("kept.vk2"), lastSync, "77");

    EXPECT_EQ(RunOnce(),
              QStringList(
                  {Connected(),
                   Line(SyncStringId::Verifying, {DesktopOf("gone.vk2"), DeviceOf("gone.vk2")}),
                   Line(SyncStringId::DesktopFileMissing, {DesktopOf("gone.vk2")}),
                   Line(SyncStringId::Verifying, {DesktopOf("kept.vk2"), DeviceOf("kept.vk2")}),
                   Line(SyncStringId::AlreadySynced, {DesktopOf("kept.vk2"), DeviceOf("kept.vk2")}),
                   "1 of 2 pairs synced successfully."}));
    // Finished counts the end reports the sink received; one run gives exactly one.
    EXPECT_EQ(sink.Finished(), 1);
    EXPECT_EQ(LoadPair("1-first")->LastSync(), SystemTimeOf(lastSync)) << "skipped pairs keep it";
    EXPECT_NE(LoadPair("2-second")->LastSync(), SystemTimeOf(lastSync)) << "synced pairs move on";
    EXPECT_EQ(LoadPair("3-other-device")->LastSync(), SystemTimeOf(lastSync));
}

struct EndCase
{
    const char* name;
    const char* key;
    const char* value;
    bool storePair;
    QStringList lines;
};

class RunEndTest : public SyncEngineTest, public ::testing::WithParamInterface<EndCase>
{
};

TEST_P(RunEndTest, RunsWithNothingToDoEndQuietly)
{
    // Each case changes one setting of the simulated device before the run.
    device.set(GetParam().key, GetParam().value);
    if (GetParam().storePair) {
        // When stored, the pair belongs to device 77, not the connected one.
        StorePair("other", "/d/a.vk2", "\\a.vk2", At(8, 0, 0), "77");
    }
    EXPECT_EQ(RunOnce(), GetParam().lines);
    EXPECT_EQ(sink.Finished(), 1) << "every end of a run is reported";
}

// Without a connected device the run writes no line. A guest device or a wrong device type ends
// after a refusal line. With no pairs key, or only other devices' pairs, just the connect line
// appears. The last argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Table, RunEndTest,
    ::testing::Values(
        EndCase{"no_device", "connected", "0", true, {}},
        EndCase{"guest", "guest", "1", true, {"Cannot sync with Guest devices."}},
        EndCase{"not_a_smartphone",
                "deviceType",
                "Smartphone",
                true,
                {"Connected to Tavish's phone (Delcora SP-200)!",
                 "The connected device is not a Windows Mobile Smartphone. Sync is only supported "
                 "for Smartphone devices."}},
        EndCase{"no_pairs_key",
                "oemInfo",
                "Delcora SP-200",
                false,
                {"Connected to Tavish's phone (Delcora SP-200)!"}},
        EndCase{"only_other_devices",
                "oemInfo",
                "Delcora SP-200",
                true,
                {"Connected to Tavish's phone (Delcora SP-200)!"}}),
    [](const auto& test) { return std::string(test.param.name); });

struct ConflictCase
{
    int answer;
    QByteArray desktopAfter;
    QByteArray deviceAfter;
    bool counted;
};

class ConflictTest : public SyncEngineTest, public ::testing::WithParamInterface<ConflictCase>
{
};

TEST_P(ConflictTest, TheUsersAnswerDecidesTheDirection)
{
    const QDateTime lastSync = At(12, 0, 0);
    // Both sides are newer than LastSync, so the run has to ask; the device side is the later of
    // the two.
    WriteFiles("a.vk2", "desktop", lastSync.addSecs(10), "device", lastSync.addSecs(20));
    StorePair("p", DesktopOf("a.vk2"), DeviceOf("a.vk2"), lastSync);
    // The sink gives this answer when the engine asks about the conflict.
    sink.AnswerConflict(GetParam().answer);

    const QStringList lines = RunOnce();
    // Exactly one question is asked, carrying both paths and both modification times as written.
    ASSERT_EQ(sink.Questions().size(), 1u);
    const ConflictQuestion question = sink.Questions().front();
    EXPECT_EQ(question.desktopPath, DesktopOf("a.vk2"));
    EXPECT_EQ(question.devicePath, DeviceOf("a.vk2"));
    EXPECT_EQ(question.desktopModified, lastSync.addSecs(10));
    EXPECT_EQ(question.deviceModified, lastSync.addSecs(20));
    EXPECT_EQ(TestDevice::readHostFile(DesktopOf("a.vk2")), GetParam().desktopAfter);
    EXPECT_EQ(TestDevice::readHostFile(device.hostPath(DeviceOf("a.vk2"))), GetParam().deviceAfter);
    EXPECT_EQ(lines.last(), GetParam().counted ? "1 of 1 pairs synced successfully."
                                               : "0 of 1 pairs synced successfully.");
    EXPECT_EQ(LoadPair("p")->LastSync() == SystemTimeOf(lastSync), !GetParam().counted);
}

// Answer 0 leaves both files as they were and the pair uncounted with its old LastSync. Answer 2
// copies the desktop file over the device file, and answer 3 copies the device file over the
// desktop file.
INSTANTIATE_TEST_SUITE_P(Table, ConflictTest,
                         ::testing::Values(ConflictCase{0, "desktop", "device", false},
                                           ConflictCase{2, "desktop", "desktop", true},
                                           ConflictCase{3, "device", "device", true}));

class UnpluggedWhileAskedTest : public SyncEngineTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(UnpluggedWhileAskedTest, TheRunEndsAtTheMissingDeviceAndStampsNoPairAfterIt)
{
    const QDateTime lastSync = At(12, 0, 0);
    // Pairs run in the order of their key names.
    WriteFiles("a.vk2", "desktop a", lastSync, "device a", lastSync);
    WriteFiles("b.vk2", "desktop b", lastSync.addSecs(10), "device b", lastSync.addSecs(20));
    WriteFiles("c.vk2", "desktop c", lastSync, "device c", lastSync);
    WriteFiles("d.vk2", "desktop d", lastSync.addSecs(10), "device d", lastSync);
    for (const QString name : {"a", "b", "c", "d"}) {
        StorePair(name, DesktopOf(name + ".vk2"), DeviceOf(name + ".vk2"), lastSync);
    }
    // The device disconnects while b's question is open, so whatever the answer, nothing can be
    // copied for b.
    sink.WhileAsked([this] { device.set("connected", "0"); });
    sink.AnswerConflict(GetParam());

    const QStringList lines = RunOnce();
    // The run ends by asking for the device, with no in-use line for b.
    EXPECT_EQ(lines.last(), Line(SyncStringId::ConnectDevice));
    EXPECT_THAT(lines, ::testing::Not(::testing::Contains(
                           Line(SyncStringId::DeviceFileInUse, {DeviceOf("b.vk2")}))));
    const QString log = lines.join(u'\n');
    // c and d are never named, so the run stops at b rather than going on.
    for (const QString name : {"c", "d"}) {
        EXPECT_FALSE(log.contains(DeviceOf(name + ".vk2"))) << "no pair after it is looked at";
    }
    EXPECT_FALSE(log.contains("pairs synced")) << log.toStdString();
    // Only a, handled before the disconnect, has a new LastSync. b, c and d keep the old one, and
    // their files are untouched.
    EXPECT_NE(LoadPair("a")->LastSync(), SystemTimeOf(lastSync)) << "synced before it went";
    for (const QString name : {"b", "c", "d"}) {
        EXPECT_EQ(LoadPair(name)->LastSync(), SystemTimeOf(lastSync)) << name.toStdString();
    }
    EXPECT_EQ(TestDevice::readHostFile(DesktopOf("b.vk2")), "desktop b");
    EXPECT_EQ(TestDevice::readHostFile(device.hostPath(DeviceOf("b.vk2"))), "device b");
    EXPECT_EQ(TestDevice::readHostFile(device.hostPath(DeviceOf("d.vk2"))), "device d");
}

// Covers both copy directions and a cancelled question.
INSTANTIATE_TEST_SUITE_P(EveryAnswer, UnpluggedWhileAskedTest,
                         ::testing::Values(DesktopChanged, DeviceChanged, PairCancelled));

TEST_F(SyncEngineTest, ADeviceUnpluggedDuringACopyEndsTheRunThere)
{
    const QDateTime lastSync = At(12, 0, 0);
    // The desktop file spans three blocks and is newer than LastSync, so the run copies it to the
    // device.
    const QByteArray desktop(3 * CDeviceConnection::BlockSize, 'd');
    WriteFiles("a.vk2", desktop, lastSync.addSecs(10), "device a", lastSync);
    WriteFiles("b.vk2", "desktop b", lastSync, "device b", lastSync);
    StorePair("a", DesktopOf("a.vk2"), DeviceOf("a.vk2"), lastSync);
    StorePair("b", DesktopOf("b.vk2"), DeviceOf("b.vk2"), lastSync);
    platform::SimulatedDeviceLink simulated;
    platform::FaultInjectingDeviceLink unplugging(simulated);
    platform::ScopedService<platform::DeviceLink> installed(unplugging);
    // The injected fault unplugs the device while a.vk2 is being copied.
    unplugging.setFault({platform::FileFault::Kind::Unplug, CDeviceConnection::BlockSize + 100, 0});

    const QStringList lines = RunOnce();
    EXPECT_EQ(lines.last(), Line(SyncStringId::ConnectDevice));
    EXPECT_THAT(lines, ::testing::Not(::testing::Contains(
                           Line(SyncStringId::DeviceFileInUse, {DeviceOf("a.vk2")}))));
    // b is never reached, neither pair gets a new LastSync, and the device keeps its old a.vk2.
    EXPECT_FALSE(lines.join(u'\n').contains(DeviceOf("b.vk2")));
    for (const QString name : {"a", "b"}) {
        EXPECT_EQ(LoadPair(name)->LastSync(), SystemTimeOf(lastSync)) << name.toStdString();
    }
    EXPECT_EQ(TestDevice::readHostFile(device.hostPath(DeviceOf("a.vk2"))), "device a");
}

TEST_F(SyncEngineTest, ALastSyncThatCannotBeStoredIsReportedAndNotCounted)
{
    const QDateTime lastSync = At(12, 0, 0);
    WriteFiles("a.vk2", "desktop", lastSync.addSecs(10), "device", lastSync.addSecs(20));
    StorePair("p", DesktopOf("a.vk2"), DeviceOf("a.vk2"), lastSync);
    // blocker is a regular file, so a registry path beneath it cannot be created.
    const QString blocker = TestDevice::writeHostFile(device.desktopPath("blocker"), "file");
    std::optional<ScopedEnvironment> unwritable;
    // The registry becomes unusable while the question is open, after the pairs were read.
    sink.WhileAsked([&] {
        // This is set only while the question is open, after the pairs were read. reset() after
        // the run ends it, so LoadPair below reads the registry again.
        unwritable.emplace("VESSIK_REGISTRY", QFile::encodeName(blocker + "/registry.db"));
    });
    sink.AnswerConflict(DesktopChanged);

    const QStringList lines = RunOnce();
    unwritable.reset();
    EXPECT_THAT(lines,
                ::testing::Contains(Line(SyncStringId::PairNotStored, {DesktopOf("a.vk2")})));
    EXPECT_EQ(lines.last(), "0 of 1 pairs synced successfully.");
    // The copy itself went through, yet without a stored LastSync the pair is not counted.
    EXPECT_EQ(TestDevice::readHostFile(device.hostPath(DeviceOf("a.vk2"))), "desktop");
    EXPECT_EQ(LoadPair("p")->LastSync(), SystemTimeOf(lastSync));
}

TEST_F(SyncEngineTest, ACancelledConflictComesBackAtTheNextRun)
{
    const QDateTime lastSync = At(12, 0, 0);
    WriteFiles("a.vk2", "desktop", lastSync.addSecs(10), "device", lastSync.addSecs(20));
    StorePair("p", DesktopOf("a.vk2"), DeviceOf("a.vk2"), lastSync);
    // Cancelling leaves LastSync as it was, so the same conflict is asked again, and the sink
    // keeps the questions of both runs.
    sink.AnswerConflict(PairCancelled);
    RunOnce();
    sink.AnswerConflict(PairCancelled);
    RunOnce();
    EXPECT_EQ(sink.Questions().size(), 2u);
}

TEST_F(SyncEngineTest, LastSyncLiesFiveWholeSecondsAfterACopy)
{
    // The fake clock stands at 10:20:30.789 UTC for the whole run.
    const auto now = std::chrono::system_clock::time_point(std::chrono::milliseconds(
        QDateTime(QDate(2026, 7, 1), QTime(10, 20, 30, 789), Qt::UTC).toMSecsSinceEpoch()));
    platform::FakeClock clock(now);
    platform::ScopedService<platform::Clock> fakeClock(clock);
    WriteFiles("a.vk2", "new", At(12, 0, 10), "old", At(11, 0, 0));
    WriteFiles("b.vk2", "same", At(11, 0, 0), "same", At(11, 0, 0));
    StorePair("copied", DesktopOf("a.vk2"), DeviceOf("a.vk2"), At(12, 0, 0));
    StorePair("in-sync", DesktopOf("b.vk2"), DeviceOf("b.vk2"), At(12, 0, 0));

    RunOnce();
    const SystemTime copied = LoadPair("copied")->LastSync();
    // The copied pair's LastSync is the clock plus five seconds with the milliseconds dropped:
    // 10:20:30.789 gives 10:20:35.000.
    EXPECT_EQ(copied, SystemTimeOf(QDateTime(QDate(2026, 7, 1), QTime(10, 20, 35), Qt::UTC)));
    EXPECT_EQ(copied.milliseconds, 0);
    // A pair found in sync gets the clock time unchanged, milliseconds included.
    EXPECT_EQ(LoadPair("in-sync")->LastSync(),
              SystemTimeOf(QDateTime(QDate(2026, 7, 1), QTime(10, 20, 30, 789), Qt::UTC)));
}

TEST_F(SyncEngineTest, TheNextRunFindsACopiedPairInSync)
{
    // The desktop file is stamped at the current time, so it lies close to the LastSync the copy
    // sets, and the second run must still find the pair in sync.
    WriteFiles("a.vk2", "new", QDateTime::currentDateTimeUtc(), "old", At(11, 0, 0));
    StorePair("p", DesktopOf("a.vk2"), DeviceOf("a.vk2"), At(12, 0, 0));
    EXPECT_THAT(RunOnce(),
                ::testing::Contains(Line(SyncStringId::DesktopModified, {DesktopOf("a.vk2")})));
    EXPECT_EQ(TestDevice::readHostFile(device.hostPath(DeviceOf("a.vk2"))), "new");

    EXPECT_THAT(RunOnce(), ::testing::Contains(Line(SyncStringId::AlreadySynced,
                                                    {DesktopOf("a.vk2"), DeviceOf("a.vk2")})));
}

TEST_F(SyncEngineTest, AnEditRightAfterASyncIsStillSynced)
{
    WriteFiles("a.vk2", "new", QDateTime::currentDateTimeUtc(), "old", At(11, 0, 0));
    StorePair("p", DesktopOf("a.vk2"), DeviceOf("a.vk2"), At(12, 0, 0));
    RunOnce();
    const FileTime lastSync = *LoadPair("p")->LastSync().ToFileTime();

    // Edited on the device within the five seconds, so earlier than LastSync.
    const QDateTime editTime = DateTimeFromFileTime(lastSync).addSecs(-2);
    device.writeFile(DeviceOf("a.vk2"), "edited on the phone", editTime);
    EXPECT_THAT(RunOnce(),
                ::testing::Contains(Line(SyncStringId::DeviceModified, {DeviceOf("a.vk2")})));
    EXPECT_EQ(TestDevice::readHostFile(DesktopOf("a.vk2")), "edited on the phone");
}

TEST_F(SyncEngineTest, AnUnreadableLastSyncIsAskedAtTheNextRun)
{
    // Both files are far older than LastSync at 12:00, so a readable LastSync would find the pair
    // in sync.
    WriteFiles("a.vk2", "d", At(9, 0, 0), "v", At(9, 0, 0));
    StorePair("p", DesktopOf("a.vk2"), DeviceOf("a.vk2"), At(12, 0, 0));
    platform::RegKey key;
    ASSERT_EQ(key.open(TemporaryRegistry::CurrentUser(platform::Machine::Desktop),
                       PairsKeyPath() + "\\p", platform::RegAccess::ReadWrite),
              platform::RegResult::Ok);
    // Eight bytes of 7 replace the stored LastSync, and the run must then ask as if both sides
    // changed.
    ASSERT_EQ(key.setBinary(u"LastSync", QByteArray(8, '\7')), platform::RegResult::Ok);
    sink.AnswerConflict(PairCancelled);
    EXPECT_THAT(RunOnce(), ::testing::Contains(Line(SyncStringId::BothModified,
                                                    {DesktopOf("a.vk2"), DeviceOf("a.vk2")})));
}

TEST_F(SyncEngineTest, AFailedCopyKeepsLastSyncAndIsNotCounted)
{
    WriteFiles("a.vk2", "new", At(12, 0, 10), "old", At(11, 0, 0));
    StorePair("p", DesktopOf("a.vk2"), DeviceOf("a.vk2"), At(12, 0, 0));
    // The device wallet stays in use for the whole run, so the copy from the newer desktop side
    // fails.
    WalletInUse inUse(device.hostPath(DeviceOf("a.vk2")));
    ASSERT_TRUE(inUse.isLocked());
    const QStringList lines = RunOnce();
    EXPECT_THAT(lines,
                ::testing::Contains(Line(SyncStringId::DeviceFileInUse, {DeviceOf("a.vk2")})));
    // A failed copy is not counted and keeps the old LastSync.
    EXPECT_EQ(lines.last(), "0 of 1 pairs synced successfully.");
    EXPECT_EQ(LoadPair("p")->LastSync(), SystemTimeOf(At(12, 0, 0)));
}

TEST_F(SyncEngineTest, OneRunAtATime)
{
    SyncEngine engine(sink);
    ASSERT_TRUE(engine.TryBeginBusy());
    // A flag taken with TryBeginBusy blocks StartRun and a second TryBeginBusy until EndBusy.
    EXPECT_FALSE(engine.StartRun()) << "a modal command holds the flag";
    EXPECT_FALSE(engine.TryBeginBusy());
    engine.EndBusy();

    // A long connect delay holds the started run, so the engine is still busy when StartRun is
    // tried again.
    device.set("connectDelay", "3600000");
    ASSERT_TRUE(engine.StartRun());
    EXPECT_TRUE(engine.IsBusy());
    EXPECT_FALSE(engine.StartRun());
    device.set("connectDelay", "");
}

TEST_F(SyncEngineTest, AnAbortedRunStopsItsCopyAndEnds)
{
    const QDateTime lastSync = At(12, 0, 0);
    // 40000 newer bytes on the desktop and an older device file, so the run copies from the
    // desktop to the device.
    TestDevice::writeHostFile(DesktopOf("a.vk2"), QByteArray(40000, 'n'), lastSync.addSecs(5));
    device.writeFile(DeviceOf("a.vk2"), "old", lastSync.addSecs(-5));
    StorePair("p", DesktopOf("a.vk2"), DeviceOf("a.vk2"), lastSync);
    platform::LocalFileStore local;
    platform::FaultInjectingFileStore blocking(local);
    // The desktop store is swapped for one that stops the copy until released; waitUntilBlocked
    // shows that the copy has begun.
    blocking.setFault({platform::FileFault::Kind::BlockBeforeBlock, 0, 1});
    platform::ScopedService<platform::FileStore> desktop(blocking);

    SyncEngine engine(sink);
    ASSERT_TRUE(engine.StartRun());
    ASSERT_TRUE(blocking.waitUntilBlocked(std::chrono::seconds(30)));
    // Abort comes while the copy is stopped, and only then is the store released, so the abort is
    // already set when the copy goes on.
    engine.Abort();
    blocking.release();
    engine.Wait();
    // The end report is polled for, not checked at once after Wait.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return sink.Finished() == 1; }));
    EXPECT_FALSE(engine.IsBusy());
    // The aborted copy leaves the device file and LastSync as they were.
    EXPECT_EQ(TestDevice::readHostFile(device.hostPath(DeviceOf("a.vk2"))), "old");
    EXPECT_EQ(LoadPair("p")->LastSync(), SystemTimeOf(lastSync));
}

TEST_F(SyncEngineTest, ARunTheSystemHasNoThreadForLeavesTheEngineFreeForTheNextTry)
{
    SyncEngine engine(sink);
    {
        const testsupport::RefusedThreads refused;
        // While refused is alive, StartRun must fail without taking the busy flag or reporting an
        // end.
        EXPECT_FALSE(engine.StartRun());
    }
    EXPECT_FALSE(engine.IsBusy());
    EXPECT_EQ(sink.Finished(), 0);

    // Once threads are allowed again, the same engine starts and finishes a run.
    ASSERT_TRUE(engine.StartRun());
    ASSERT_TRUE(testsupport::WaitUntil([&] { return sink.Finished() == 1; }));
    EXPECT_FALSE(engine.IsBusy());
}

} // namespace
