/*
 * Prepares a separate environment for starting the program as a child process. It copies the
 * system environment, then points the platform plugin, runtime folder, registries and XDG folders
 * at paths inside its own home folder. Insert changes that stored environment for every later
 * Start, and RunAgent sets the agent variables and reads the report the agent leaves. The Await
 * methods poll a started process until it listens on a socket, exits successfully or writes an
 * expected text to standard error.
 */
#include "walletui/testing/PrivateProgramEnvironment.h"

#include "testsupport/ProgramEnd.h"
#include "testsupport/WaitUntil.h"

#include <QFile>
#include <QTest>
#include <algorithm>

PrivateProgramEnvironment::PrivateProgramEnvironment()
    : m_runtime(m_home.filePath(QStringLiteral("runtime"))),
      m_environment(QProcessEnvironment::systemEnvironment())
{
    // The programs keep their sockets only in a runtime folder no one else may enter.
    QDir().mkpath(m_runtime.path());
    // Owner-only permissions on the runtime folder, so its sockets can be reached by this user
    // alone.
    QFile::setPermissions(m_runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    Insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    Insert(QStringLiteral("VESSIK_DEBUG"), QStringLiteral("1"));
    // The same variable names TemporaryRegistry sets, so a child's registries are files in the
    // home folder too.
    Insert(QStringLiteral("VESSIK_REGISTRY"), DesktopRegistry());
    Insert(QStringLiteral("VESSIK_DEVICE_REGISTRY"), DeviceRegistry());
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        // Each XDG folder becomes its lower-cased name under home, e.g. XDG_CONFIG_HOME maps to
        // xdg_config_home.
        Insert(QString::fromLatin1(name), FilePath(QString::fromLatin1(name).toLower()));
    }
    testsupport::ReportCrashes(m_environment);
}

void PrivateProgramEnvironment::Insert(const QString& name, const QString& value)
{
    m_environment.insert(name, value);
}

void PrivateProgramEnvironment::PreloadAgent(const QString& library)
{
    testsupport::Preload(m_environment, library);
}

QString PrivateProgramEnvironment::Value(const QString& name) const
{
    return m_environment.value(name);
}

QString PrivateProgramEnvironment::FilePath(const QString& name) const
{
    return m_home.filePath(name);
}

QString PrivateProgramEnvironment::RuntimeFolder() const
{
    return m_runtime.path();
}

QString PrivateProgramEnvironment::DesktopRegistry() const
{
    return FilePath(QStringLiteral("registry.db"));
}

QString PrivateProgramEnvironment::DeviceRegistry() const
{
    return FilePath(QStringLiteral("device-registry.db"));
}

AgentReport PrivateProgramEnvironment::RunAgent(const QString& program, const QString& mode,
                                                const QStringList& arguments)
{
    // Named after the mode, e.g. mode open writes open.report in the home folder; both variables
    // stay set for later starts as well.
    const QString reportPath = FilePath(mode + QStringLiteral(".report"));
    Insert(QStringLiteral("VESSIK_AGENT"), mode);
    Insert(QStringLiteral("VESSIK_AGENT_REPORT"), reportPath);
    QProcess process;
    Start(process, program, arguments);
    // The report is read even after a failed exit, so a missing file adds a second failure.
    EXPECT_TRUE(AwaitSuccessfulExit(process)) << mode.toStdString();
    return AgentReport::Read(reportPath);
}

void PrivateProgramEnvironment::Start(QProcess& process, const QString& program,
                                      const QStringList& arguments) const
{
    process.setProcessEnvironment(m_environment);
    process.start(program, arguments);
    // A failed start is a fatal failure that leaves Start at once.
    ASSERT_TRUE(process.waitForStarted())
        << program.toStdString() << ": " << process.errorString().toStdString();
}

bool PrivateProgramEnvironment::IsListening() const
{
    // QDir::System is needed for socket files to be listed at all; any one socket that accepts a
    // connection counts.
    const QStringList sockets =
        m_runtime.entryList({QStringLiteral("*.socket")}, QDir::System | QDir::Files);
    return std::any_of(sockets.begin(), sockets.end(), [this](const QString& socket) {
        return testsupport::AcceptsConnections(m_runtime.filePath(socket));
    });
}

::testing::AssertionResult PrivateProgramEnvironment::AwaitListening(QProcess& process,
                                                                     int timeoutMs) const
{
    const bool settled = testsupport::WaitUntil(
        [&] { return IsListening() || process.state() == QProcess::NotRunning; }, timeoutMs);
    // The wait also ends when the process exits, so listening is checked again to tell the two
    // outcomes apart.
    if (settled && IsListening()) {
        return ::testing::AssertionSuccess();
    }
    return testsupport::DescribeEnd(process, "never listened");
}

::testing::AssertionResult PrivateProgramEnvironment::AwaitSuccessfulExit(QProcess& process,
                                                                          int timeoutMs)
{
    return testsupport::AwaitSuccessfulExit(process, timeoutMs);
}

::testing::AssertionResult PrivateProgramEnvironment::AwaitStandardError(QProcess& process,
                                                                         const QByteArray& text,
                                                                         int timeoutMs)
{
    QByteArray written;
    const bool found = testsupport::WaitUntil(
        [&] {
            // readAllStandardError drains what it returns, so each poll's text is appended and a
            // match split across two reads is still found.
            written += process.readAllStandardError();
            return written.contains(text);
        },
        timeoutMs);
    if (found) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << process.program().toStdString() << " never wrote \""
                                         << text.toStdString() << "\"; its standard error:\n"
                                         << written.toStdString();
}
