#include "DeviceCommandIds.h"
#include "walletui/AppSettings.h"
#include "walletui/testing/TemporaryRegistry.h"
#include "walletui/testing/TestWalletFile.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Real copies of the program on one device: the same private registry, runtime folder and
// desktop folders for each.
class DeviceProcessTest : public ::testing::Test
{
protected:
    DeviceProcessTest()
    {
        const QString runtime = m_home.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        m_environment.insert(QStringLiteral("VESSIK_DEBUG"), QStringLiteral("1"));
        m_environment.insert(QStringLiteral("VESSIK_TEST_PASSWORD"), QStringLiteral("secret"));
        m_environment.insert(QStringLiteral("VESSIK_DEVICE_REGISTRY"), m_deviceRegistry);
        m_environment.insert(QStringLiteral("VESSIK_REGISTRY"),
                             m_home.filePath(QStringLiteral("registry.db")));
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
            m_environment.insert(QString::fromLatin1(name),
                                 m_home.filePath(QString::fromLatin1(name).toLower()));
        }
        m_runtime = QDir(runtime);
    }

    void Start(QProcess& process, const QString& program, const QStringList& arguments)
    {
        process.setProcessEnvironment(m_environment);
        process.start(program, arguments);
        ASSERT_TRUE(process.waitForStarted());
    }

    // Runs the driver to its end; its standard output.
    QByteArray RunDriver(const QStringList& arguments)
    {
        QProcess driver;
        Start(driver, QStringLiteral(VESSIK_TEST_DRIVER), arguments);
        EXPECT_TRUE(driver.waitForFinished(60000));
        EXPECT_EQ(driver.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(driver.exitCode(), 0) << driver.readAllStandardError().toStdString();
        return driver.readAllStandardOutput();
    }

    bool IsListening() const
    {
        return !m_runtime.entryList({QStringLiteral("*.socket")}, QDir::System | QDir::Files)
                    .isEmpty();
    }

    QTemporaryDir m_home;
    QString m_deviceRegistry = m_home.filePath(QStringLiteral("device-registry.db"));
    QDir m_runtime;
    QProcessEnvironment m_environment;
};

TEST_F(DeviceProcessTest, ASecondCopyBringsTheFirstToTheFrontAndEnds)
{
    // The first copy waits at the login of a wallet with a password.
    TestWalletFile wallet;
    QProcess first;
    Start(first, QStringLiteral(VESSIK_PROGRAM_FOLDER "/vessik-pocket"),
          {QStringLiteral("--device=vga"), wallet.Path()});
    ASSERT_TRUE(QTest::qWaitFor([this] { return IsListening(); }, 30000));

    QProcess second;
    Start(second, QStringLiteral(VESSIK_PROGRAM_FOLDER "/vessik-pocket"), {wallet.Path()});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    QByteArray firstTrace;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            firstTrace += first.readAllStandardError();
            return firstTrace.contains("brought to the front");
        },
        30000));
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

TEST_F(DeviceProcessTest, AnUnknownProfileIsReportedAndNothingStarts)
{
    QProcess program;
    Start(program, QStringLiteral(VESSIK_PROGRAM_FOLDER "/vessik-pocket"),
          {QStringLiteral("--device=nonsense")});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_TRUE(program.readAllStandardError().contains("nonsense"));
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
    {
        qputenv("VESSIK_DEVICE_REGISTRY", m_deviceRegistry.toLocal8Bit());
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

} // namespace
