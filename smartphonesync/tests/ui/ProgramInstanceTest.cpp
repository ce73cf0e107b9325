/*
 * Tests how the program names its single instance and how two copies meet at start-up.
 * CreateUniqueName is checked directly. Then two real program processes, started with the same
 * isolated environment, show that the second copy signals the first through its socket and exits
 * while the first keeps running. The fixture builds that environment once and owns the first
 * process, so the destructor can kill it if a test stops early.
 */
#include "CommandIds.h"
#include "DuvessaApp.h"
#include "platform/SingleInstance.h"
#include "testsupport/ProgramEnd.h"
#include "testsupport/WaitUntil.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ProgramInstanceTest : public ::testing::Test
{
protected:
    ProgramInstanceTest()
    {
        // Runtime, config and registry all go to the temporary folder; a fixed DISPLAY, with
        // WAYLAND_DISPLAY removed, gives both copies the same instance name.
        environment.insert("XDG_RUNTIME_DIR", folder.filePath("runtime"));
        environment.insert("XDG_CONFIG_HOME", folder.filePath("config"));
        environment.insert("VESSIK_REGISTRY", folder.filePath("registry.db"));
        environment.insert("DISPLAY", ":duvessa-test");
        environment.remove("WAYLAND_DISPLAY");
        environment.remove("DUVESSA_DEVICE");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("VESSIK_DEBUG", "1");
        testsupport::ReportCrashes(environment);
        // The runtime folder must exist before a copy tries to put its socket there.
        QDir().mkpath(folder.filePath("runtime"));
    }
    ~ProgramInstanceTest() override
    {
        // Killing an abandoned first copy keeps it from outliving the test and holding on to the
        // socket.
        if (first.state() != QProcess::NotRunning) {
            first.kill();
            first.waitForFinished(30'000);
        }
    }

    void Start(QProcess& process)
    {
        process.setProcessEnvironment(environment);
        process.setProgram(QStringLiteral(DUVESSA_PROGRAM));
        process.start();
    }

    // The socket the running copy listens on: once it is there, a later copy finds it.
    QString ServerSocket() const
    {
        // Rebuilds the name the program would use, with the same prefix and message, keeps only
        // its file name and places it under the children's runtime folder, which differs from this
        // process's own.
        return folder.filePath("runtime/") +
               QFileInfo(platform::SingleInstance(CreateUniqueName(InstanceNamePrefix),
                                                  QString::fromLatin1(RestoreMessage))
                             .serverPath())
                   .fileName();
    }

    QTemporaryDir folder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QProcess first;
};

TEST(CreateUniqueNameTest, TheDesktopNameCompletesTheInstanceName)
{
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    // WAYLAND_DISPLAY is tried first and DISPLAY second; with neither set a fixed suffix is used,
    // and a 300-character prefix gives a name capped at 259 characters.
    qputenv("DISPLAY", ":3");
    EXPECT_EQ(CreateUniqueName("{AC6636AA-E5BD-404a-943C-7A49A612E3AB}"),
              "{AC6636AA-E5BD-404a-943C-7A49A612E3AB}-:3");
    qputenv("WAYLAND_DISPLAY", "wayland-1");
    EXPECT_EQ(CreateUniqueName("P"), "P-wayland-1");
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("DISPLAY");
    EXPECT_EQ(CreateUniqueName("P"), "P-Win9x");
    EXPECT_EQ(CreateUniqueName(QString(300, u'p')).size(), 259);
    qputenv("WAYLAND_DISPLAY", wayland);
    qputenv("DISPLAY", display);
    // qputenv with an empty value leaves the variable set but empty, so an empty saved value is
    // unset again.
    if (wayland.isEmpty()) {
        qunsetenv("WAYLAND_DISPLAY");
    }
}

TEST_F(ProgramInstanceTest, ASecondStartWakesTheFirstAndEnds)
{
    // ServerSocket reads DISPLAY from this process, so it is briefly set to the children's value.
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":duvessa-test");
    const QString socket = ServerSocket();
    qputenv("DISPLAY", display);

    Start(first);
    ASSERT_TRUE(first.waitForStarted(30'000));
    // Polls until the socket accepts or the first copy has ended, so a crash fails at once instead
    // of after the full 30 seconds.
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            return testsupport::AcceptsConnections(socket) || first.state() == QProcess::NotRunning;
        },
        30'000));
    ASSERT_EQ(first.state(), QProcess::Running)
        << testsupport::DescribeEnd(first, "never listened");
    QProcess second;
    Start(second);
    ASSERT_TRUE(testsupport::AwaitSuccessfulExit(second, 30'000));
    // The restore message belongs on the first copy's output, not on the second's.
    EXPECT_FALSE(second.readAllStandardError().contains("restore requested"));

    QByteArray firstOutput;
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] {
            // Output arrives in pieces, so it is gathered across polls before it is searched.
            first.waitForReadyRead(100);
            firstOutput += first.readAllStandardError();
            return firstOutput.contains("duvessa: restore requested");
        },
        30'000))
        << firstOutput.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running) << "the first copy goes on";
}

} // namespace
