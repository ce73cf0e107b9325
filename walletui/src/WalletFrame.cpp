/*
 * Ticks the main window's timer every 1000 ms, and each tick asks the current idle timer to check;
 * the timer runs only while the auto-shutdown setting is on, and StartIdleTimerBySettings reads
 * that setting again.
 */
#include "walletui/WalletFrame.h"

#include "walletui/AppSettings.h"
#include "walletui/IdleTimer.h"

namespace {

constexpr int kIdlePeriodMs = 1000;

} // namespace

WalletFrame::WalletFrame(QWidget* parent) : QMainWindow(parent)
{
    m_idleTimer.setObjectName(QStringLiteral("timer%1").arg(kIdleTimerId));
    m_idleTimer.setInterval(kIdlePeriodMs);
    connect(&m_idleTimer, &QTimer::timeout, this, [] { CIdleTimer::current().Check(); });
    if (CAppSettings::current().AutoShutdown) {
        m_idleTimer.start();
    }
}

void WalletFrame::StartIdleTimerBySettings()
{
    m_idleTimer.stop();
    if (CAppSettings::current().AutoShutdown) {
        RestartIdleCountdown();
        m_idleTimer.start();
    }
}
