#include "DeviceTestSupport.h"
#include "testsupport/ProgramEnd.h"
#include "testsupport/ScopedEnvironment.h"
#include "walletui/AppSettings.h"
#include "walletui/CommandIds.h"
#include "walletui/testing/PrivateProgramEnvironment.h"
#include "walletui/testing/TestWalletFile.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Real copies of the program on one device: the same private registry, runtime folder and
// desktop folders for each.
class DeviceProcessTest : public ::testing::Test
{
protected:
    DeviceProcessTest()
    {
        m_programs.Insert(QStringLiteral("VESSIK_TEST_PASSWORD"), QStringLiteral("secret"));
    }

    void Start(QProcess& process, const QStringList& arguments)
    {
        m_programs.Start(process, QStringLiteral(VESSIK_PROGRAM_FOLDER "/vessik-pocket"),
                         arguments);
    }

    // Runs the driver to its end, in the given working folder when one is named; its standard
    // output.
    QByteArray RunDriver(const QStringList& arguments, const QString& folder = {})
    {
        QProcess driver;
        driver.setWorkingDirectory(folder);
        m_programs.Start(driver, QStringLiteral(VESSIK_TEST_DRIVER), arguments);
        EXPECT_TRUE(PrivateProgramEnvironment::AwaitSuccessfulExit(driver, 60000));
        return driver.readAllStandardOutput();
    }

    PrivateProgramEnvironment m_programs;
};

TEST_F(DeviceProcessTest, ASecondCopyBringsTheFirstToTheFrontAndEnds)
{
    // The first copy waits at the login of a wallet with a password.
    TestWalletFile wallet;
    QProcess first;
    Start(first, {QStringLiteral("--device=vga"), wallet.Path()});
    ASSERT_TRUE(m_programs.AwaitListening(first));

    QProcess second;
    Start(second, {wallet.Path()});
    ASSERT_TRUE(PrivateProgramEnvironment::AwaitSuccessfulExit(second, 30000));

    EXPECT_TRUE(PrivateProgramEnvironment::AwaitStandardError(first, "brought to the front"));
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

TEST_F(DeviceProcessTest, AnUnknownProfileIsReportedAndNothingStarts)
{
    QTemporaryDir folder;
    const auto write = [&folder](const char* name, const QByteArray& bytes) {
        return WriteTestFile(folder, name, bytes);
    };
    const QString profiles[] = {
        QStringLiteral("nonsense"),
        write("binary.ini", QByteArray("\x7f"
                                       "ELF\x02\x01\x01\0\0\0",
                                       10)),
        write("empty.ini", QByteArray()),
        QStringLiteral("/proc/self/mem"),
    };
    for (const QString& profile : profiles) {
        SCOPED_TRACE(profile.toStdString());
        QProcess program;
        Start(program, {QStringLiteral("--device=") + profile});
        ASSERT_TRUE(program.waitForFinished(30000));
        ASSERT_EQ(program.exitStatus(), QProcess::NormalExit)
            << testsupport::DescribeEnd(program, "did not end by itself");
        EXPECT_EQ(program.exitCode(), 2);
        EXPECT_TRUE(program.readAllStandardError().contains(profile.toUtf8()));
    }
}

TEST_F(DeviceProcessTest, TheShownFormAndTheWalletSurviveARestart)
{
    TestWalletFile wallet;
    wallet.AddCategory(QStringLiteral("Travel"));
    // The first run opens the wallet named on its command line, shows the tree and leaves
    // the list shown.
    EXPECT_TRUE(
        RunDriver({wallet.Path(), QStringLiteral("--command=%1").arg(DeviceCommand::ViewToggle)})
            .contains("shown=tree"));
    const ScopedEnvironment registry("VESSIK_DEVICE_REGISTRY",
                                     m_programs.DeviceRegistry().toLocal8Bit());
    {
        CAppSettings stored(Edition::Device);
        stored.Load();
        EXPECT_TRUE(stored.LastShown(ShownForm::List));
        EXPECT_EQ(stored.DbPath, wallet.Path());
        stored.MaxIdleMinutes = 33;
    }
    // The second run opens the last wallet and the list form.
    EXPECT_TRUE(RunDriver({QStringLiteral("--device=vga")}).contains("shown=list"));
    CAppSettings stored(Edition::Device);
    stored.Load();
    EXPECT_EQ(stored.MaxIdleMinutes, 33);
    EXPECT_TRUE(stored.LastShown(ShownForm::List));
    // Back to the tree: stored as the tree again.
    EXPECT_TRUE(RunDriver({QStringLiteral("--command=%1").arg(DeviceCommand::ViewToggle)})
                    .contains("shown=list"));
    stored.Load();
    EXPECT_TRUE(stored.LastShown(ShownForm::Tree));
}

TEST_F(DeviceProcessTest, AWalletNamedRelativeToOneFolderOpensAgainFromAnother)
{
    TestWalletFile wallet;
    const QFileInfo file(wallet.Path());
    // Started in the wallet's folder with its bare name, then with no name from elsewhere.
    EXPECT_TRUE(RunDriver({file.fileName()}, file.absolutePath()).contains("shown=tree"));
    const QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    EXPECT_TRUE(RunDriver({}, elsewhere.path()).contains("shown=tree"));

    const ScopedEnvironment registry("VESSIK_DEVICE_REGISTRY",
                                     m_programs.DeviceRegistry().toLocal8Bit());
    CAppSettings stored(Edition::Device);
    stored.Load();
    EXPECT_EQ(stored.DbPath, file.canonicalFilePath());
}

} // namespace
