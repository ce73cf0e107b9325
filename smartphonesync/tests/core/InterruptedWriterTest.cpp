// Wallets and copies left behind by processes that were killed: a real process is stopped at
// the moment that matters and killed, then a sync runs as the next start would.

#include "SyncOptions.h"
#include "SyncTestFixture.h"
#include "platform/Registry.h"
#include "testsupport/ProgramEnd.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <gmock/gmock.h>
#include <sqlite3.h>

namespace {

using ::testing::Contains;

// Each test wallet holds WalletRows rows of RowBytes bytes. MakeWallet turns RowBytes into
// RowBytes / 2 zero bytes, whose hex text is RowBytes characters long (500 bytes give 1000
// characters).
constexpr int WalletRows = 200;
constexpr int RowBytes = 1000;

// A process of the test agent, stopped where its mode says until it is killed.
class Agent
{
public:
    // The process starts at once. A failed start shows up later as a failure in WaitUntilStopped
    // or Finish, whose waits then return false.
    explicit Agent(const QStringList& arguments, const QString& workingFolder = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        testsupport::ReportCrashes(environment);
        m_process.setProcessEnvironment(environment);
        m_process.setProgram(QStringLiteral(DUVESSA_TEST_AGENT));
        m_process.setArguments(arguments);
        if (!workingFolder.isEmpty()) {
            m_process.setWorkingDirectory(workingFolder);
        }
        m_process.start();
    }
    // Killing in the destructor means no agent outlives its test, even when an assertion returns
    // early.
    ~Agent() { Kill(); }
    // Copying is deleted because each Agent owns one running process.
    Agent(const Agent&) = delete;
    Agent& operator=(const Agent&) = delete;

    // True once the agent reports that it stopped at its point.
    bool WaitUntilStopped()
    {
        // Output is kept across reads, so a marker split over two reads is still found, and Finish
        // later returns the lines read here too.
        while (!m_output.contains("stopped\n")) {
            // Each wait lasts up to 60 seconds. A process that ends, or stays silent that long,
            // fails the test with its standard error.
            if (!m_process.waitForReadyRead(60'000)) {
                ADD_FAILURE() << "agent: " << m_process.readAllStandardError().toStdString();
                return false;
            }
            m_output += m_process.readAllStandardOutput();
        }
        return true;
    }
    // SIGKILL: nothing of the agent's own runs any more.
    void Kill()
    {
        // Only a running process is killed, so Kill may run twice, as the destructor does after an
        // explicit Kill.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            // Waiting makes sure the process is gone before the test looks at the files it left.
            m_process.waitForFinished(60'000);
        }
    }
    // The lines of an agent that ends by itself.
    QStringList Finish()
    {
        EXPECT_TRUE(m_process.waitForFinished(60'000));
        m_output += m_process.readAllStandardOutput();
        // Empty pieces, such as the one after the final newline, are dropped.
        return QString::fromLocal8Bit(m_output).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

// Returns only whether every statement succeeded; the error text is discarded.
bool Execute(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A committed wallet whose every row is filled with one letter.
void MakeWallet(const QString& path, char fill)
{
    // The parent folder is made first, because SQLite does not create folders when it opens a
    // file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // The recursive CTE yields i from 1 to WalletRows, and one row is inserted for each. Each
    // value is zeroblob(RowBytes / 2) in hex with every '0' replaced by fill, so there are 200
    // rows of 1000 fill letters, all alike.
    const QByteArray rows =
        QStringLiteral("CREATE TABLE t(id INTEGER PRIMARY KEY, v BLOB); "
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                       "WHERE i < %1) INSERT INTO t(v) SELECT CAST(replace(hex(zeroblob(%2)), "
                       "'0', '%3') AS BLOB) FROM n")
            .arg(WalletRows)
            .arg(RowBytes / 2)
            .arg(QLatin1Char(fill))
            .toUtf8();
    EXPECT_TRUE(Execute(db, rows.constData()));
    sqlite3_close(db);
}

// What SQLite makes of a wallet when it opens it (a hot journal is rolled back, a write-ahead
// log read): "ok <rows>:<distinct values>:<first letter>", or what is wrong.
QString OpenedContents(const QString& path)
{
    sqlite3* db = nullptr;
    // The file is opened read-write without the create flag, so a missing file fails here instead
    // of turning into a new empty database.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        // SQLite may hand back a handle even when the open fails, and that handle must still be
        // closed.
        sqlite3_close(db);
        return QStringLiteral("cannot open");
    }
    QString result;
    // Called once per result row of each statement. It appends every column followed by a space,
    // writes NULL for a null value, and returns 0 so sqlite3_exec goes on.
    const auto collect = [](void* out, int columns, char** values, char**) {
        auto& text = *static_cast<QString*>(out);
        for (int i = 0; i < columns; ++i) {
            text += QString::fromUtf8(values[i] != nullptr ? values[i] : "NULL") + u' ';
        }
        return 0;
    };
    char* error = nullptr;
    // For a whole wallet filled with 'A' this yields "ok 200:1:A ". That is integrity_check's row,
    // then the row count, the distinct values and the first letter of the smallest value; once
    // trimmed it matches Committed.
    if (sqlite3_exec(db,
                     "PRAGMA integrity_check; SELECT count(*) || ':' || count(DISTINCT v) || "
                     "':' || CAST(substr(min(v), 1, 1) AS TEXT) FROM t",
                     collect, &result, &error) != SQLITE_OK) {
        // When a statement fails, the text collected so far is kept and SQLite's message is
        // appended, so a damaged wallet shows what was read before the error.
        result += QString::fromUtf8(error);
        sqlite3_free(error);
    }
    sqlite3_close(db);
    return result.trimmed();
}

void SetModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    // setFileTime needs an open file. A failed assertion here returns only from this helper, and
    // the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

QString Committed(char fill)
{
    // This is the text OpenedContents gives for an untouched wallet from MakeWallet: WalletRows
    // rows, one distinct value, filled with fill.
    return QStringLiteral("ok %1:1:%2").arg(WalletRows).arg(QLatin1Char(fill));
}

enum class Side
{
    Desktop,
    Device,
};

struct MidWriteCase
{
    const char* name;
    Side writer; // where the killed program was writing
    const char* journalMode;
    Side changed; // the side whose file is newer, so it would replace the other
};

// Lets gtest name each case by its name in test output.
void PrintTo(const MidWriteCase& c, std::ostream* out)
{
    *out << c.name;
}

// A pair of two wallets, one of which a program writes as the case says.
template <typename Case>
class WalletPairTest : public SyncFixture, public ::testing::WithParamInterface<Case>
{
protected:
    // The engine must hold its busy flag before Run, so it is taken with TryBeginBusy. Lines
    // returns what was reported to the fixture's sink.
    QStringList RunOnce()
    {
        SyncEngine engine(sink);
        EXPECT_TRUE(engine.TryBeginBusy());
        engine.Run();
        return sink.Lines();
    }

    // The newer side replaces the other at the next run.
    void StorePairChangedOn(Side changed)
    {
        // LastSync at 12:00 lies between the two times, so only the side stamped 13:00 counts as
        // changed. With changed == Side::Device, the desktop file at 11:00 is unchanged and the
        // device file would replace it.
        SetModified(desktopFile, changed == Side::Desktop ? At(13, 0, 0) : At(11, 0, 0));
        SetModified(deviceFile, changed == Side::Device ? At(13, 0, 0) : At(11, 0, 0));
        StorePair(QStringLiteral("p"), desktopFile, devicePath, At(12, 0, 0));
    }

    // The same device wallet is seen two ways: devicePath is how the engine names it, and
    // deviceFile is where the simulated device keeps it on the host.
    const QString devicePath = QStringLiteral("\\My Documents\\w.vk2");
    const QString desktopFile = device.desktopPath(QStringLiteral("w.vk2"));
    const QString deviceFile = device.hostPath(devicePath);
};

using MidWriteTest = WalletPairTest<MidWriteCase>;

TEST_P(MidWriteTest, APairBesideAJournalIsSkippedAndBothWalletsStayWhole)
{
    const MidWriteCase& c = GetParam();
    MakeWallet(desktopFile, 'A');
    MakeWallet(deviceFile, 'B');
    // The agent works on host files directly, so on the device side it is given the host path.
    const QString written = c.writer == Side::Desktop ? desktopFile : deviceFile;
    {
        // The agent is stopped and killed inside its own block, so when the sync runs only the
        // files it left remain.
        Agent writer({QStringLiteral("write-wallet"), written, QString::fromLatin1(c.journalMode)});
        ASSERT_TRUE(writer.WaitUntilStopped());
        writer.Kill();
    }
    // In write-ahead mode the leftover is the -wal file; otherwise it is the rollback journal.
    const bool wal = QByteArray(c.journalMode) == "wal";
    ASSERT_TRUE(QFile::exists(written + (wal ? "-wal" : "-journal"))) << "the journal is hot";

    StorePairChangedOn(c.changed);

    const QStringList lines = RunOnce();
    // The report names a device wallet by its device path, not by its host file.
    const QString midWrite = c.writer == Side::Desktop ? desktopFile : devicePath;
    EXPECT_THAT(lines, Contains(Line(SyncStringId::WalletMidWrite, {midWrite})));
    // The summary counts no synced pair of the one stored, so the pair is skipped whichever side
    // is newer.
    EXPECT_EQ(lines.last(), SyncSummaryLine(0, 1));

    // The written side holds what its program last committed ('C' in write-ahead mode, else
    // its own first contents); the other side is untouched.
    EXPECT_EQ(OpenedContents(desktopFile), Committed(wal && c.writer == Side::Desktop ? 'C' : 'A'));
    EXPECT_EQ(OpenedContents(deviceFile), Committed(wal && c.writer == Side::Device ? 'C' : 'B'));
}

// In a source case the journal is on the newer side, which would be copied. In a target case it is
// on the older side, which would be overwritten. The write-ahead cases cover one of each.
INSTANTIATE_TEST_SUITE_P(
    Table, MidWriteTest,
    ::testing::Values(MidWriteCase{"desktop source with its rollback journal", Side::Desktop,
                                   "delete", Side::Desktop},
                      MidWriteCase{"device source with its rollback journal", Side::Device,
                                   "delete", Side::Device},
                      MidWriteCase{"device target with a stale rollback journal", Side::Device,
                                   "delete", Side::Desktop},
                      MidWriteCase{"desktop target with a stale rollback journal", Side::Desktop,
                                   "delete", Side::Device},
                      MidWriteCase{"desktop source with its write-ahead log", Side::Desktop, "wal",
                                   Side::Desktop},
                      MidWriteCase{"device target with a stale write-ahead log", Side::Device,
                                   "wal", Side::Desktop}));

struct WalHolderCase
{
    const char* name;
    Side writer;  // where the program has its wallet open in WAL mode
    Side changed; // the side whose file is newer, so it would replace the other
};

void PrintTo(const WalHolderCase& c, std::ostream* out)
{
    *out << c.name;
}

using WalHolderTest = WalletPairTest<WalHolderCase>;

// A program the user works in keeps its wallet open in WAL mode: the wallet is in use, not
// left mid-write, until the program is gone and leaves its log behind.
TEST_P(WalHolderTest, AWalletOpenInWriteAheadModeIsInUseUntilItsProgramIsGone)
{
    const WalHolderCase& c = GetParam();
    MakeWallet(desktopFile, 'A');
    MakeWallet(deviceFile, 'B');
    const bool onDesktop = c.writer == Side::Desktop;
    const QString written = onDesktop ? desktopFile : deviceFile;
    const QString named = onDesktop ? desktopFile : devicePath;
    // Which line applies depends on whether the holder is still running. Both lines are built up
    // front, so each run can check for one and against the other.
    const QString inUse = onDesktop ? Line(SyncStringId::DesktopFileInUse, {desktopFile})
                                    : Line(SyncStringId::DeviceFileInUse, {devicePath});
    const QString midWrite = Line(SyncStringId::WalletMidWrite, {named});
    {
        // hold-wal keeps the wallet open in write-ahead mode and stays alive through the first
        // run.
        Agent writer({QStringLiteral("hold-wal"), written});
        ASSERT_TRUE(writer.WaitUntilStopped());
        ASSERT_TRUE(QFile::exists(written + "-wal"));
        // The pair times are set while the holder runs, so both runs see the same changed side.
        StorePairChangedOn(c.changed);

        const QStringList lines = RunOnce();
        EXPECT_THAT(lines, Contains(inUse));
        EXPECT_THAT(lines, ::testing::Not(Contains(midWrite)));
        EXPECT_EQ(lines.last(), SyncSummaryLine(0, 1));
        writer.Kill();
    }
    // No program holds the wallet now, so the same leftover log counts as mid-write, and the pair
    // is still skipped.
    const QStringList lines = RunOnce();
    EXPECT_THAT(lines, Contains(midWrite));
    EXPECT_THAT(lines, ::testing::Not(Contains(inUse)));
    EXPECT_EQ(lines.last(), SyncSummaryLine(0, 1));
    // The holder's committed 'C' rows are read from the log it left, while the other wallet keeps
    // its first letter.
    EXPECT_EQ(OpenedContents(desktopFile), Committed(onDesktop ? 'C' : 'A'));
    EXPECT_EQ(OpenedContents(deviceFile), Committed(onDesktop ? 'B' : 'C'));
}

INSTANTIATE_TEST_SUITE_P(
    Table, WalHolderTest,
    ::testing::Values(WalHolderCase{"desktop source", Side::Desktop, Side::Desktop},
                      WalHolderCase{"device source", Side::Device, Side::Device},
                      WalHolderCase{"desktop target", Side::Desktop, Side::Device},
                      WalHolderCase{"device target", Side::Device, Side::Desktop}));

struct KilledCopyCase
{
    const char* mode;
    bool toDevice;
};

void PrintTo(const KilledCopyCase& c, std::ostream* out)
{
    *out << c.mode;
}

class KilledCopyTest : public SyncFixture, public ::testing::WithParamInterface<KilledCopyCase>
{
protected:
    // The temporary copies in the target's folder.
    QStringList Leftovers() const
    {
        const bool toDevice = GetParam().toDevice;
        // Device copies are 14 digits plus .DUV, and desktop copies are DUV, six characters and
        // .tmp. Only names of that form in the target's folder count, never the wallet itself.
        const QRegularExpression pattern(toDevice ? QStringLiteral("^[0-9]{14}\\.DUV$")
                                                  : QStringLiteral("^DUV.{6}\\.tmp$"));
        const QString folder = QFileInfo(toDevice ? deviceFile : desktopFile).absolutePath();
        return TestDevice::entriesOf(folder).filter(pattern);
    }

    void SyncOnce()
    {
        SyncEngine engine(sink);
        ASSERT_TRUE(engine.TryBeginBusy());
        engine.Run();
    }

    const QString devicePath = QStringLiteral("\\My Documents\\w.vk2");
    const QString desktopFile = device.desktopPath(QStringLiteral("w.vk2"));
    const QString deviceFile = device.hostPath(devicePath);
};

TEST_P(KilledCopyTest, TheNextRunRemovesTheCopyOnlyOnceItsWriterIsGone)
{
    const QByteArray desktopBytes(64 * 1024, 'd');
    const QByteArray deviceBytes(64 * 1024, 'v');
    // Both sides carry the same time, older than LastSync at 12:00. The run itself has nothing to
    // copy, so any leftover can only come from the agent.
    TestDevice::writeHostFile(desktopFile, desktopBytes, At(11, 0, 0));
    device.writeFile(devicePath, deviceBytes, At(11, 0, 0));
    StorePair(QStringLiteral("p"), desktopFile, devicePath, At(12, 0, 0));

    // The agent copies in the direction its mode names and stops with its temporary copy
    // half-written.
    Agent copier({QString::fromLatin1(GetParam().mode), desktopFile, devicePath});
    ASSERT_TRUE(copier.WaitUntilStopped());
    ASSERT_EQ(Leftovers().size(), 1) << "the copy is half-written";

    // A run while the copier is alive must leave its temporary file alone.
    SyncOnce();
    EXPECT_EQ(Leftovers().size(), 1) << "a copy still being written stays";

    copier.Kill();
    // With the writer gone, the next run removes the temporary file and touches neither wallet.
    SyncOnce();
    EXPECT_THAT(Leftovers(), ::testing::IsEmpty());
    EXPECT_EQ(TestDevice::readHostFile(desktopFile), desktopBytes);
    EXPECT_EQ(TestDevice::readHostFile(deviceFile), deviceBytes);
    // The pair itself was in sync, so it counts as synced.
    EXPECT_EQ(sink.Lines().last(), SyncSummaryLine(1, 1));
}

INSTANTIATE_TEST_SUITE_P(Table, KilledCopyTest,
                         ::testing::Values(KilledCopyCase{"copy-to-device", true},
                                           KilledCopyCase{"copy-to-desktop", false}));

// The pair wizard's first copy, killed before its pair was stored.
class KilledNewPairCopyTest : public KilledCopyTest
{
protected:
    // Reads the subkey names under NewPairCopies. A key that cannot be opened reads as no
    // remembered copies.
    static QStringList RememberedCopies()
    {
        platform::RegKey key;
        QStringList names;
        if (key.open(DesktopCurrentUser(), DuvessaKeyPath + QStringLiteral("NewPairCopies")) ==
            platform::RegResult::Ok) {
            EXPECT_EQ(key.subkeyNames(names), platform::RegResult::Ok);
        }
        return names;
    }
};

TEST_P(KilledNewPairCopyTest, TheNextRunRemovesItOnceItsWriterIsGone)
{
    const QByteArray source(64 * 1024, 's');
    // Only the source exists, as before a first copy. For a copy to the device, its folder is made
    // so the copy has a place to go.
    if (GetParam().toDevice) {
        TestDevice::writeHostFile(desktopFile, source, At(11, 0, 0));
        QDir().mkpath(QFileInfo(deviceFile).absolutePath());
    } else {
        device.writeFile(devicePath, source, At(11, 0, 0));
    }

    Agent copier({QString::fromLatin1(GetParam().mode), desktopFile, devicePath});
    ASSERT_TRUE(copier.WaitUntilStopped());
    ASSERT_EQ(Leftovers().size(), 1) << "the copy is half-written";

    SyncOnce();
    EXPECT_EQ(Leftovers().size(), 1) << "a copy still being written stays";
    // While its writer is alive, the copy stays remembered in the registry.
    EXPECT_EQ(RememberedCopies().size(), 1);

    copier.Kill();
    SyncOnce();
    EXPECT_THAT(Leftovers(), ::testing::IsEmpty());
    EXPECT_THAT(RememberedCopies(), ::testing::IsEmpty()) << "forgotten once swept";
    EXPECT_EQ(TestDevice::readHostFile(GetParam().toDevice ? desktopFile : deviceFile), source);
    // The target was never completed, so after the sweep it does not exist at all.
    EXPECT_FALSE(QFile::exists(GetParam().toDevice ? deviceFile : desktopFile));
}

INSTANTIATE_TEST_SUITE_P(Table, KilledNewPairCopyTest,
                         ::testing::Values(KilledCopyCase{"new-pair-to-device", true},
                                           KilledCopyCase{"new-pair-to-desktop", false}));

struct LiveWriterCase
{
    const char* name;
    bool toDevice;
};

void PrintTo(const LiveWriterCase& c, std::ostream* out)
{
    *out << c.name;
}

class LiveWriterTest : public SyncFixture, public ::testing::WithParamInterface<LiveWriterCase>
{
protected:
    // More than half of these copies must succeed for the test to pass.
    static constexpr int Copies = 12;

    bool CopyOnce(CDeviceConnection& connection)
    {
        // Slow enough that many of the writer's commits would fall within one copy.
        const CopyProgress slowly = [](qint64 written, qint64) {
            if (written > 0) {
                QThread::msleep(1);
            }
        };
        // Both calls take the desktop file first and the device path second; only the direction
        // differs.
        return GetParam().toDevice
                   ? connection.CopyDesktopToDevice(desktopFile, devicePath, slowly)
                   : connection.CopyDeviceToDesktop(desktopFile, devicePath, slowly);
    }

    const QString devicePath = QStringLiteral("\\My Documents\\w.vk2");
    const QString desktopFile = device.desktopPath(QStringLiteral("w.vk2"));
    const QString deviceFile = device.hostPath(devicePath);
};

TEST_P(LiveWriterTest, EveryCopyReportedDoneIsTheSourceAtOneMoment)
{
    MakeWallet(desktopFile, 'A');
    MakeWallet(deviceFile, 'B');
    const bool toDevice = GetParam().toDevice;
    const QString source = toDevice ? desktopFile : deviceFile;
    const QString target = toDevice ? deviceFile : desktopFile;
    // Only the prefix is fixed. The row count must be WalletRows, while the distinct count and the
    // letter may change as the writer goes on.
    const QString wholeWallet = QStringLiteral("ok %1:").arg(WalletRows);

    // WaitUntilStopped returns once the agent reports its marker; from then on the agent writes to
    // the source until it is killed.
    Agent writer({QStringLiteral("keep-writing"), source});
    ASSERT_TRUE(writer.WaitUntilStopped());
    CDeviceConnection connection;
    ASSERT_TRUE(connection.Connect(&sink));
    int copied = 0;
    for (int copy = 0; copy < Copies; ++copy) {
        if (CopyOnce(connection)) {
            ++copied;
            // A copy that reports success must open as a whole wallet. A copy that reports failure
            // is not checked.
            const QString contents = OpenedContents(target);
            EXPECT_TRUE(contents.startsWith(wholeWallet))
                << "copy " << copy << ": " << contents.toStdString();
        }
    }
    writer.Kill();

    // The writer waits for each copy rather than refusing it.
    EXPECT_GT(copied, Copies / 2) << sink.Lines().join(u'\n').toStdString();
    EXPECT_TRUE(OpenedContents(source).startsWith(wholeWallet));
    // If the source still held its first contents, no copy would have raced a commit, and the loop
    // above would prove nothing.
    EXPECT_NE(OpenedContents(source), Committed(toDevice ? 'A' : 'B')) << "the writer wrote";
}

INSTANTIATE_TEST_SUITE_P(Table, LiveWriterTest,
                         ::testing::Values(LiveWriterCase{"desktop to device", true},
                                           LiveWriterCase{"device to desktop", false}));

class RelativePairTest : public SyncFixture
{
};

TEST_F(RelativePairTest, AnOldPairWithARelativeDesktopPathIsReportedAndNeverSynced)
{
    // Stored as an earlier version stored what was typed.
    const QString relative = QStringLiteral("home/Documents/phone.vk2");
    const QString devicePath = QStringLiteral("\\My Documents\\phone.vk2");
    device.writeFile(devicePath, "phone's wallet", At(11, 0, 0));
    {
        platform::RegKey key;
        // The pair's values are written one by one under the pairs key, with a relative
        // DesktopPath.
        ASSERT_EQ(key.create(DesktopCurrentUser(), PairsKeyPath() + QStringLiteral("\\old")),
                  platform::RegResult::Ok);
        ASSERT_EQ(key.setString(u"DesktopPath", relative), platform::RegResult::Ok);
        ASSERT_EQ(key.setString(u"DevicePath", devicePath), platform::RegResult::Ok);
        ASSERT_EQ(key.setString(u"DeviceID", u"2a0f33c1"), platform::RegResult::Ok);
        ASSERT_EQ(key.setBinary(u"LastSync", SystemTimeOf(At(12, 0, 0)).ToBytes()),
                  platform::RegResult::Ok);
    }
    // A later start from another folder, where an unrelated, newer file lies at that place.
    QTemporaryDir elsewhere;
    // Taken relative to elsewhere, the stored path names this unrelated file, which is newer than
    // LastSync.
    const QString unrelated = elsewhere.filePath(relative);
    TestDevice::writeHostFile(unrelated, "unrelated", At(13, 0, 0));

    // The sync agent runs with elsewhere as its working folder and ends by itself, so Finish
    // collects its whole report.
    Agent run({QStringLiteral("sync")}, elsewhere.path());
    const QStringList lines = run.Finish();

    // The pair is reported with both paths and counted as not synced, and neither the device
    // wallet nor the unrelated file changes.
    EXPECT_THAT(lines, Contains(Line(SyncStringId::RelativeDesktopPath, {relative, devicePath})));
    EXPECT_EQ(lines.last(), SyncSummaryLine(0, 1));
    EXPECT_EQ(TestDevice::readHostFile(device.hostPath(devicePath)), "phone's wallet");
    EXPECT_EQ(TestDevice::readHostFile(unrelated), "unrelated");
}

} // namespace
