#include "walletui/testing/WalletHeldElsewhere.h"

namespace {

constexpr int kGenerousWaitMs = 60000;
const QByteArray kHeldMark = "held";

} // namespace

WalletHeldElsewhere::WalletHeldElsewhere(const QString& walletPath)
{
    m_shell.start(QStringLiteral("sqlite3"), {walletPath});
    if (!m_shell.waitForStarted(kGenerousWaitMs)) {
        return;
    }
    // The mark is printed only once the lock is taken.
    m_shell.write("BEGIN EXCLUSIVE;\nSELECT '" + kHeldMark + "';\n");
    QByteArray output;
    while (!output.contains(kHeldMark) && m_shell.waitForReadyRead(kGenerousWaitMs)) {
        output += m_shell.readAllStandardOutput();
    }
    m_held = output.contains(kHeldMark);
}

WalletHeldElsewhere::~WalletHeldElsewhere()
{
    if (!Release()) {
        m_shell.kill();
        m_shell.waitForFinished(kGenerousWaitMs);
    }
}

bool WalletHeldElsewhere::Release()
{
    if (m_shell.state() == QProcess::NotRunning) {
        return true;
    }
    // Leaving the shell rolls the open transaction back and drops the lock.
    m_shell.closeWriteChannel();
    return m_shell.waitForFinished(kGenerousWaitMs);
}
