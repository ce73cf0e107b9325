/*
 * Helpers for tests that start real programs. Preload and ReportCrashes edit an environment's
 * LD_PRELOAD and ASAN_OPTIONS before a start. AwaitSuccessfulExit waits for the end and, on
 * failure, hands over to DescribeEnd, whose message ends with the unread standard error.
 */
#include "testsupport/ProgramEnd.h"

#include <QLocalSocket>
#include <QStringList>
#include <cstring>

namespace testsupport {
namespace {

// A listening program answers a connect at once; a socket not listened on refuses it at once.
constexpr int kConnectPatienceMs = 10000;

} // namespace

void Preload(QProcessEnvironment& environment, const QString& library)
{
    const QString key = QStringLiteral("LD_PRELOAD");
    // Splitting on spaces and skipping a library already listed lets a call repeat without
    // preloading it twice.
    QStringList preloaded = environment.value(key).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!preloaded.contains(library)) {
        preloaded << library;
    }
    environment.insert(key, preloaded.join(QLatin1Char(' ')));
    // Under the address sanitizer a preloaded library comes ahead of its runtime.
    const QString asanKey = QStringLiteral("ASAN_OPTIONS");
    const QString linkOrder = QStringLiteral("verify_asan_link_order=0");
    const QString options = environment.value(asanKey);
    // Appended only once, so repeated calls leave the options as they are.
    if (!options.contains(linkOrder)) {
        environment.insert(asanKey, options + QLatin1Char(':') + linkOrder);
    }
}

void ReportCrashes(QProcessEnvironment& environment)
{
    Preload(environment, QStringLiteral(VESSIK_CRASH_REPORT_LIBRARY));
}

::testing::AssertionResult DescribeEnd(QProcess& process, const char* what)
{
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << process.program().toStdString() << " " << what << ": ";
    // Checked first: exit status and code mean nothing for a process still running, as after a
    // timed-out wait.
    if (process.state() != QProcess::NotRunning) {
        failure << "it is still running";
    } else if (process.exitStatus() == QProcess::CrashExit) {
        // What a crashed program ended with is the signal that ended it.
        const int signal = process.exitCode();
        failure << "it died from signal " << signal << " (" << ::strsignal(signal) << ")";
    } else {
        failure << "it ended with exit code " << process.exitCode();
    }
    return failure << "; its standard error:\n" << process.readAllStandardError().toStdString();
}

bool AcceptsConnections(const QString& socketPath)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    const bool connected = socket.waitForConnected(kConnectPatienceMs);
    // abort drops the connection at once, without waiting for the server.
    socket.abort();
    return connected;
}

::testing::AssertionResult AwaitSuccessfulExit(QProcess& process, int timeoutMs)
{
    // A process already ended is not waited for; on timeout ended stays false, and DescribeEnd
    // reports it still running.
    const bool ended =
        process.state() == QProcess::NotRunning || process.waitForFinished(timeoutMs);
    if (ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
        return ::testing::AssertionSuccess();
    }
    return DescribeEnd(process, "did not end successfully");
}

} // namespace testsupport
