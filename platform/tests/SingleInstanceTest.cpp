/*
 * Tests SingleInstance, which claims an instance name through a lock file and a server path in the
 * runtime folder. That folder is XDG_RUNTIME_DIR, or the temporary folder when that variable is
 * unset or relative. The first object to ask claims the name, and later objects with the same name
 * find it taken. A later object can also send its message to the holder, which raises
 * activationRequested only for a matching message. Further tests cover a lock and server file left
 * behind by a dead process and the mapping of any name to a short file name. They also check the
 * runtime folder's permissions and how currentDesktopName picks a display.
 */
#include "platform/SingleInstance.h"

#include "testsupport/ScopedEnvironment.h"
#include "testsupport/ScopedUmask.h"
#include "testsupport/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

// Shared name and message; a second object with this name competes with the first one, and only
// this message activates it.
const QString DesktopInstance = "{B0423998-DFCA-4624-BBA7-5892E42DE652}-:0";
const QString DesktopMessage = "VK2006DESKTOP";

// Each test gets its own empty runtime folder, so lock and server files never reach another test;
// runtime is declared before runtimeDir, so the folder exists before its path is put into the
// environment.
class SingleInstanceTest : public ::testing::Test
{
protected:
    // Stops the test if the temporary folder could not be made, before any object looks at the
    // empty path.
    void SetUp() override { ASSERT_TRUE(runtime.isValid()); }

    QTemporaryDir runtime;
    ScopedEnvironment runtimeDir{"XDG_RUNTIME_DIR", runtime.path().toUtf8()};
};

TEST_F(SingleInstanceTest, TheFirstHoldsTheNameAndLaterCopiesFindItTaken)
{
    SingleInstance first(DesktopInstance, DesktopMessage);
    SingleInstance second(DesktopInstance, DesktopMessage);
    // Same prefix but another display suffix, so this is a separate name that first does not
    // block.
    SingleInstance otherDesktop("{B0423998-DFCA-4624-BBA7-5892E42DE652}-:1", DesktopMessage);

    // The first call claims the name; a second call must still report false, so the holder never
    // counts itself as another instance.
    EXPECT_FALSE(first.isAnotherInstanceRunning());
    EXPECT_FALSE(first.isAnotherInstanceRunning()) << "asking again changes nothing";
    EXPECT_TRUE(second.isAnotherInstanceRunning());
    EXPECT_FALSE(otherDesktop.isAnotherInstanceRunning());
    // The lock file sits directly in the fixture's runtime folder, not in a subfolder.
    EXPECT_EQ(QFileInfo(first.lockFilePath()).absolutePath(), runtime.path());
    EXPECT_TRUE(QFileInfo::exists(first.lockFilePath()));
}

TEST_F(SingleInstanceTest, TheNameIsFreeAgainWhenTheFirstEnds)
{
    auto first = std::make_unique<SingleInstance>(DesktopInstance, DesktopMessage);
    ASSERT_FALSE(first->isAnotherInstanceRunning());
    // Destroying the holder must release both the lock and the server path, so a new object can
    // claim the same name.
    first.reset();

    SingleInstance next(DesktopInstance, DesktopMessage);
    EXPECT_FALSE(next.isAnotherInstanceRunning());
}

TEST_F(SingleInstanceTest, ALaterCopyActivatesTheFirst)
{
    SingleInstance first(DesktopInstance, DesktopMessage);
    ASSERT_FALSE(first.isAnotherInstanceRunning());
    // The spy is attached before any copy sends, so no early signal is missed.
    QSignalSpy activations(&first, &SingleInstance::activationRequested);

    // Same name but another message: sending still reports success, yet it must not raise
    // activationRequested.
    SingleInstance stranger(DesktopInstance, "SMDUVESSA_RESTORE");
    SingleInstance second(DesktopInstance, DesktopMessage);
    ASSERT_TRUE(second.isAnotherInstanceRunning());
    EXPECT_TRUE(stranger.activateRunningInstance());
    EXPECT_TRUE(second.activateRunningInstance());

    // wait() runs the event loop so the holder's server can accept both connections; processEvents
    // then lets a possible second signal arrive before the count is checked.
    ASSERT_TRUE(activations.wait(testsupport::kGenerousWaitMilliseconds));
    QCoreApplication::processEvents();
    EXPECT_EQ(activations.count(), 1) << "only its own message activates it";
}

TEST_F(SingleInstanceTest, ActivatingWithNoOneRunningReportsFailure)
{
    SingleInstance lonely(DesktopInstance, DesktopMessage);
    // Nothing has claimed the name, so there is no server to connect to.
    EXPECT_FALSE(lonely.activateRunningInstance());
}

// A child locks the lock file and dies with the lock still held. A plain file is then put at the
// server path. next must treat both as stale and take them over, and a later copy must still reach
// it.
TEST_F(SingleInstanceTest, ALockAndSocketLeftByACrashedCopyAreTakenOver)
{
    SingleInstance next(DesktopInstance, DesktopMessage);
    const pid_t crashed = fork();
    ASSERT_NE(crashed, -1);
    if (crashed == 0) {
        QLockFile lock(next.lockFilePath());
        // _exit skips destructors, so QLockFile never unlocks and the file stays held by a dead
        // process; exit code 0 reports that the lock was taken.
        _exit(lock.tryLock(0) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(crashed, &status, 0), crashed);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFileInfo::exists(next.lockFilePath()));
    // An ordinary file blocks the server path; next has to clear it before it can listen there.
    QFile staleSocket(next.serverPath());
    ASSERT_TRUE(staleSocket.open(QIODevice::WriteOnly));
    staleSocket.close();

    EXPECT_FALSE(next.isAnotherInstanceRunning());

    QSignalSpy activations(&next, &SingleInstance::activationRequested);
    SingleInstance second(DesktopInstance, DesktopMessage);
    EXPECT_TRUE(second.isAnotherInstanceRunning());
    // This reaching next proves that the listener was rebuilt at the occupied path.
    EXPECT_TRUE(second.activateRunningInstance());
    EXPECT_TRUE(activations.wait(testsupport::kGenerousWaitMilliseconds));
}

// Runs claim in a child process, which then waits to be killed; the child's pid once claim
// succeeded there, else -1.
pid_t StartHolder(const std::function<bool()>& claim)
{
    // One byte goes back from the child: 'y' once claim succeeded, 'n' otherwise.
    int ready[2];
    if (pipe(ready) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        const char held = claim() ? 'y' : 'n';
        (void)!write(ready[1], &held, 1);
        // The child never returns into the test code; it sleeps until a signal ends it, so
        // whatever claim acquired stays held.
        for (;;) {
            pause();
        }
    }
    close(ready[1]);
    char held = 'n';
    // If fork failed, child is -1 and nothing is read, so the function returns -1. A child that
    // exits without writing also counts as not told.
    const bool told = child > 0 && read(ready[0], &held, 1) == 1;
    close(ready[0]);
    if (child > 0 && (!told || held != 'y')) {
        // A child that did not claim is killed and reaped, so no stray process outlives the test.
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

TEST_F(SingleInstanceTest, ANameHeldByAProcessIsFreeOnceThatProcessIsKilled)
{
    const pid_t holder = StartHolder([] {
        // Never destroyed: the process holds the name until it is killed.
        auto* first = new SingleInstance(DesktopInstance, DesktopMessage);
        // The holder reports success only if it really claimed the name, not if it found it taken.
        return !first->isAnotherInstanceRunning();
    });
    ASSERT_GT(holder, 0);
    SingleInstance second(DesktopInstance, DesktopMessage);
    EXPECT_TRUE(second.isAnotherInstanceRunning());

    // SIGKILL gives the holder no chance to clean up, so both of its files remain, as the next
    // checks confirm.
    ASSERT_EQ(kill(holder, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(QFileInfo::exists(second.lockFilePath()));
    ASSERT_TRUE(QFileInfo::exists(second.serverPath()));

    SingleInstance next(DesktopInstance, DesktopMessage);
    EXPECT_FALSE(next.isAnotherInstanceRunning());
    // second asks again and now finds next as the holder.
    EXPECT_TRUE(second.isAnotherInstanceRunning());
    QSignalSpy activations(&next, &SingleInstance::activationRequested);
    EXPECT_TRUE(second.activateRunningInstance());
    EXPECT_TRUE(activations.wait(testsupport::kGenerousWaitMilliseconds));
}

// The name with slashes must still land directly in the runtime folder. Two 200-character names
// that differ only in their last character must get different lock files, and the server file name
// must stay under 100 characters. Names are therefore shortened without merging.
TEST_F(SingleInstanceTest, AnyInstanceNameBecomesAFileNameInTheRuntimeFolder)
{
    const QString waylandName = "{AC6636AA-E5BD-404a-943C-7A49A612E3AB}-/run/user/1000/wayland-0";
    const QString longA = DesktopInstance + QString(200, u'a') + "1";
    const QString longB = DesktopInstance + QString(200, u'a') + "2";
    SingleInstance wayland(waylandName, DesktopMessage);
    SingleInstance first(longA, DesktopMessage);
    SingleInstance second(longB, DesktopMessage);

    EXPECT_EQ(QFileInfo(wayland.lockFilePath()).absolutePath(), runtime.path());
    EXPECT_EQ(QFileInfo(wayland.serverPath()).absolutePath(), runtime.path());
    EXPECT_NE(first.lockFilePath(), second.lockFilePath());
    EXPECT_LT(QFileInfo(first.serverPath()).fileName().size(), 100);
    EXPECT_FALSE(first.isAnotherInstanceRunning());
    EXPECT_FALSE(second.isAnotherInstanceRunning());
    EXPECT_FALSE(wayland.isAnotherInstanceRunning());
}

TEST_F(SingleInstanceTest, ALongProgramPathInADeepRuntimeFolderStillListens)
{
    // The instance name is the program's path; the socket path must still fit the kernel's
    // limit, or a later copy can never reach the first.
    const QString deep = runtime.filePath(QString(40, u'r'));
    ASSERT_TRUE(QDir().mkpath(deep));
    ScopedEnvironment deepRuntime("XDG_RUNTIME_DIR", deep.toUtf8());
    const QString programPath = "/check/work/main/build-sanitize/bin/vessik-pocket";
    SingleInstance first(programPath, DesktopMessage);
    ASSERT_FALSE(first.isAnotherInstanceRunning());
    EXPECT_TRUE(QFileInfo::exists(first.serverPath()));
    QSignalSpy activations(&first, &SingleInstance::activationRequested);

    SingleInstance second(programPath, DesktopMessage);
    ASSERT_TRUE(second.isAnotherInstanceRunning());
    EXPECT_TRUE(second.activateRunningInstance());
    EXPECT_TRUE(activations.wait(testsupport::kGenerousWaitMilliseconds));
}

// An unset XDG_RUNTIME_DIR, and likewise a relative one, falls back to QDir::tempPath().
TEST(SingleInstanceFolderTest, WithoutARuntimeFolderTheTemporaryFolderServes)
{
    ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", std::nullopt);
    EXPECT_EQ(SingleInstance::runtimeFolder(), QDir::tempPath());
    ScopedEnvironment relative("XDG_RUNTIME_DIR", QByteArray("run/user"));
    EXPECT_EQ(SingleInstance::runtimeFolder(), QDir::tempPath());
}

// The runtime folder is two levels that do not exist yet. The claim must create both, each with
// mode 0700, even though umask 0 would otherwise let them be created open to all.
TEST(SingleInstanceFolderTest, AMissingRuntimeFolderIsMadeTheOwnersAloneWhateverTheUmask)
{
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    const QString runtime = parent.filePath(QStringLiteral("run/user"));
    ScopedEnvironment runtimeDir("XDG_RUNTIME_DIR", runtime.toUtf8());
    SingleInstance first(DesktopInstance, DesktopMessage);
    {
        const ScopedUmask umask(0);
        EXPECT_FALSE(first.isAnotherInstanceRunning());
    }
    // A temporary copy made after the umask is restored must still find first's claim in the
    // folder it created.
    EXPECT_TRUE(SingleInstance(DesktopInstance, DesktopMessage).isAnotherInstanceRunning());
    for (const QString& made : {parent.filePath(QStringLiteral("run")), runtime}) {
        struct stat status = {};
        ASSERT_EQ(::stat(QFile::encodeName(made).constData(), &status), 0);
        // Masking with 07777 drops the file-type bits and keeps the permission, setuid, setgid and
        // sticky bits.
        EXPECT_EQ(status.st_mode & 07777, 0700u) << made.toStdString();
    }
}

// WAYLAND_DISPLAY wins when set and non-empty. An unset or empty one falls back to DISPLAY, and
// with neither set the name is empty.
TEST(CurrentDesktopNameTest, NamesTheWaylandDisplayElseTheXDisplay)
{
    struct Case
    {
        std::optional<QByteArray> wayland;
        std::optional<QByteArray> x11;
        QString expected;
    };
    const Case cases[] = {
        {"wayland-0", ":0", "wayland-0"},
        {std::nullopt, ":1", ":1"},
        {QByteArray(), ":1", ":1"},
        {std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        // std::nullopt unsets the variable; each one is restored when the iteration's scope ends.
        ScopedEnvironment wayland("WAYLAND_DISPLAY", c.wayland);
        ScopedEnvironment x11("DISPLAY", c.x11);
        EXPECT_EQ(currentDesktopName(), c.expected);
    }
}

} // namespace
