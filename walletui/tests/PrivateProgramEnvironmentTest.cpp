/*
 * Tests PrivateProgramEnvironment, which starts child processes with a private home, separate
 * desktop and device registries, a runtime folder and an offscreen display, then waits on them.
 * Each child is a /bin/sh script started through Start, so a test decides what it prints and how
 * it ends. Listening is checked through a platform::SingleInstance pointed at the environment's
 * runtime folder. The failure messages of AwaitListening, AwaitStandardError and
 * AwaitSuccessfulExit must tell how the process ended and what it wrote to standard error.
 */
#include "walletui/testing/PrivateProgramEnvironment.h"

#include "platform/SingleInstance.h"
#include "testsupport/ScopedEnvironment.h"
#include "testsupport/WaitUntil.h"

#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QString kShell = QStringLiteral("/bin/sh");

// Runs a shell script in the environment to its end; its standard output, line by line.
QStringList RunScript(const PrivateProgramEnvironment& programs, const QString& script)
{
    // Start gives this process the environment's settings, then /bin/sh -c runs the script,
    // waiting up to 30 seconds for it to end.
    QProcess shell;
    programs.Start(shell, kShell, {QStringLiteral("-c"), script});
    EXPECT_TRUE(shell.waitForFinished(30000));
    // Empty lines are dropped, so a variable set to nothing would shift the later lines; the
    // caller's count check catches that.
    return QString::fromUtf8(shell.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

TEST(PrivateProgramEnvironmentTest, TheProgramsSettingsAndFoldersAreInThePrivateHome)
{
    PrivateProgramEnvironment programs;
    // An own variable added next to the environment's; its spaces must come through intact.
    programs.Insert(QStringLiteral("VESSIK_EXTRA"), QStringLiteral("a value with spaces"));
    const QStringList seen = RunScript(
        programs,
        QStringLiteral(R"(printf '%s\n' "$QT_QPA_PLATFORM" "$VESSIK_DEBUG" "$VESSIK_EXTRA" \
                                   "$VESSIK_REGISTRY" "$VESSIK_DEVICE_REGISTRY" "$XDG_RUNTIME_DIR" \
                                   "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME")"));
    ASSERT_EQ(seen.size(), 9) << seen.join(u'|').toStdString();
    // The offscreen platform, the debug switch set to 1 and the inserted value, in that order.
    EXPECT_EQ(seen.mid(0, 3), (QStringList{QStringLiteral("offscreen"), QStringLiteral("1"),
                                           QStringLiteral("a value with spaces")}));
    EXPECT_EQ(seen.at(3), programs.DesktopRegistry());
    EXPECT_EQ(seen.at(4), programs.DeviceRegistry());
    EXPECT_NE(programs.DesktopRegistry(), programs.DeviceRegistry());
    EXPECT_EQ(seen.at(5), programs.RuntimeFolder());
    const QString home = programs.FilePath(QString());
    // Both registries and every XDG folder lie under the private home.
    for (const QString& path : seen.mid(3)) {
        EXPECT_TRUE(path.startsWith(home)) << path.toStdString();
    }
    struct stat runtime = {};
    ASSERT_EQ(stat(programs.RuntimeFolder().toLocal8Bit().constData(), &runtime), 0);
    EXPECT_EQ(runtime.st_mode & 0777, 0700u) << "only its owner may enter the runtime folder";
}

TEST(PrivateProgramEnvironmentTest, ACopyThatListensIsSeen)
{
    PrivateProgramEnvironment programs;
    QProcess waiting;
    // The sleeping child only gives AwaitListening a running process; the listening comes from the
    // SingleInstance below.
    programs.Start(waiting, kShell, {QStringLiteral("-c"), QStringLiteral("sleep 600")});
    EXPECT_FALSE(programs.IsListening());
    {
        // Points this test's own SingleInstance at the environment's runtime folder; the variable
        // is restored when the block ends.
        const ScopedEnvironment runtime("XDG_RUNTIME_DIR", programs.RuntimeFolder().toUtf8());
        platform::SingleInstance instance(QStringLiteral("listening-copy"),
                                          QStringLiteral("wake up"));
        // As the first instance it is the one that listens, which IsListening and AwaitListening
        // then see.
        ASSERT_FALSE(instance.isAnotherInstanceRunning());
        EXPECT_TRUE(programs.IsListening());
        EXPECT_TRUE(programs.AwaitListening(waiting));
    }
    // Killed and waited for, so the child does not outlive the test.
    waiting.kill();
    waiting.waitForFinished();
}

TEST(PrivateProgramEnvironmentTest, AnAwaitedTraceIsFoundOrWhatWasWrittenInsteadIsShown)
{
    PrivateProgramEnvironment programs;
    QProcess tracing;
    programs.Start(
        tracing, kShell,
        {QStringLiteral("-c"), QStringLiteral("echo starting >&2; echo 'brought to the front' >&2; "
                                              "exec sleep 600")});
    // The awaited line is found even though another line came first.
    EXPECT_TRUE(PrivateProgramEnvironment::AwaitStandardError(tracing, "brought to the front"));
    tracing.kill();
    tracing.waitForFinished();

    QProcess other;
    programs.Start(other, kShell, {QStringLiteral("-c"), QStringLiteral("echo 'no wallet' >&2")});
    // The child has already ended, and the short wait of 100 keeps the failure quick; its message
    // must hold what was written instead.
    ASSERT_TRUE(other.waitForFinished(30000));
    const ::testing::AssertionResult found =
        PrivateProgramEnvironment::AwaitStandardError(other, "brought to the front", 100);
    EXPECT_FALSE(found);
    EXPECT_NE(std::string(found.message()).find("no wallet"), std::string::npos) << found.message();
}

TEST(PrivateProgramEnvironmentTest, OnlyANormalEndWithExitCodeZeroIsSuccessful)
{
    PrivateProgramEnvironment programs;
    QProcess succeeding;
    programs.Start(succeeding, kShell, {QStringLiteral("-c"), QStringLiteral("exit 0")});
    EXPECT_TRUE(PrivateProgramEnvironment::AwaitSuccessfulExit(succeeding));
    // Asked again once it has ended.
    EXPECT_TRUE(PrivateProgramEnvironment::AwaitSuccessfulExit(succeeding));

    QProcess failing;
    programs.Start(failing, kShell,
                   {QStringLiteral("-c"), QStringLiteral("echo 'wallet is damaged' >&2; exit 4")});
    const ::testing::AssertionResult ended =
        PrivateProgramEnvironment::AwaitSuccessfulExit(failing);
    EXPECT_FALSE(ended);
    const std::string message = ended.message();
    // The message carries both the exit code and the standard error text.
    EXPECT_NE(message.find("it ended with exit code 4"), std::string::npos) << message;
    EXPECT_NE(message.find("wallet is damaged"), std::string::npos) << message;
}

// A first copy that never listens: the failure tells how it ended and what it said.
struct SilentCopy
{
    // Test name, the script, text the failure must contain, and whether the script ends by itself.
    const char* name;
    QString script;
    const char* described;
    bool ends;
};

class SilentCopyTest : public ::testing::TestWithParam<SilentCopy>
{
};

TEST_P(SilentCopyTest, TheFailureSaysHowTheProgramEndedAndWhatItWrote)
{
    PrivateProgramEnvironment programs;
    QProcess copy;
    programs.Start(copy, kShell, {QStringLiteral("-c"), GetParam().script});
    // Reads standard error, so bytesAvailable counts what the script wrote there.
    copy.setReadChannel(QProcess::StandardError);
    // Waits until the script has written its line, so the failure can include it.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return copy.bytesAvailable() > 0; }, 30000));
    // Scripts that end are waited for, so the failure can tell how they ended.
    if (GetParam().ends) {
        ASSERT_TRUE(copy.state() == QProcess::NotRunning || copy.waitForFinished(60000));
    }
    // Only the copy that goes on is waited for until the timeout.
    const ::testing::AssertionResult listening = programs.AwaitListening(copy, 2000);
    EXPECT_FALSE(listening);
    const std::string message = listening.message();
    EXPECT_NE(message.find(GetParam().described), std::string::npos) << message;
    EXPECT_NE(message.find("cannot open the wallet"), std::string::npos) << message;
    copy.kill();
    copy.waitForFinished();
}

// Exit code 3, signal 11 sent by the shell to itself, and exec sleep keeping the same process
// running without ever listening.
INSTANTIATE_TEST_SUITE_P(
    Ends, SilentCopyTest,
    ::testing::Values(
        SilentCopy{"ExitsWithAnError", QStringLiteral("echo 'cannot open the wallet' >&2; exit 3"),
                   "it ended with exit code 3", true},
        SilentCopy{"Crashes", QStringLiteral("echo 'cannot open the wallet' >&2; kill -SEGV $$"),
                   "it died from signal 11", true},
        SilentCopy{"GoesOnWithoutListening",
                   QStringLiteral("echo 'cannot open the wallet' >&2; exec sleep 600"),
                   "it is still running", false}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
