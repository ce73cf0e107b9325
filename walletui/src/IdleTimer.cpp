#include "walletui/IdleTimer.h"

#include "ModalDialogs.h"
#include "platform/DebugTrace.h"
#include "walletui/AppSettings.h"
#include "walletui/Edition.h"
#include "walletui/EditionHooks.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <chrono>

using namespace std::chrono_literals;

namespace {

constexpr auto kWarningFrom = 60s;
constexpr auto kWarningUntil = 4s;

// Keeps a window above all others for as long as the scope lasts.
class ScopedTopmost
{
public:
    explicit ScopedTopmost(QWidget* window) : m_window(window) { Apply(true); }
    ~ScopedTopmost() { Apply(false); }
    ScopedTopmost(const ScopedTopmost&) = delete;
    ScopedTopmost& operator=(const ScopedTopmost&) = delete;

private:
    void Apply(bool topmost)
    {
        QWindow* native = m_window.isNull() ? nullptr : m_window->windowHandle();
        if (native == nullptr) {
            return;
        }
        // On the native window itself: a change of the widget's flags would take the window
        // down and make it anew, and one made anew as the program shuts down is not yet placed
        // by the window manager when its placement is stored for the next start.
        native->setFlag(Qt::WindowStaysOnTopHint, topmost);
    }

    QPointer<QWidget> m_window;
};

} // namespace

CIdleTimer::CIdleTimer(const CAppSettings& settings, IdleShutdownTarget& target)
    : m_settings(settings), m_target(target)
{
    Reset();
}

void CIdleTimer::Reset()
{
    m_lastActivity = platform::Clock::current().monotonicNow();
    m_warned = false;
    m_suspended = false;
    platform::DebugTrace(u"\nReset idle timer\n");
}

void CIdleTimer::Suspend()
{
    m_suspended = true;
}

void CIdleTimer::Check()
{
    if (m_warningShown || !m_settings.AutoShutdown || m_settings.MaxIdleMinutes <= 0) {
        return;
    }
    const auto now = platform::Clock::current().monotonicNow();
    if (m_suspended) {
        m_lastActivity = now;
        return;
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - m_lastActivity);
    const std::chrono::seconds limit = std::chrono::minutes(m_settings.MaxIdleMinutes);

    const auto remaining = limit - elapsed;
    if (!IsDeviceEdition() && !m_warned && remaining >= kWarningUntil &&
        remaining <= kWarningFrom) {
        m_warned = true;
        if (RunWarning(static_cast<int>(remaining.count()))) {
            Shutdown();
            return;
        }
    }
    if (elapsed >= limit) {
        Shutdown();
    }
}

bool CIdleTimer::RunWarning(int remainingSeconds)
{
    m_warningShown = true;
    IdleWarningAnswer answer;
    {
        const ScopedTopmost topmost(m_target.MainWindow());
        answer = DesktopEditionHooks::current().ShowIdleWarning(remainingSeconds);
    }
    m_warningShown = false;
    if (answer == IdleWarningAnswer::RestartCountdown) {
        Reset();
    }
    return answer == IdleWarningAnswer::ShutDownNow;
}

void CIdleTimer::Shutdown()
{
    m_suspended = true;
    // A dialog left open would go on using the wallet after the disconnect.
    CloseModalDialogs();
    m_target.DisconnectWallet();
    if (QWidget* mainWindow = m_target.MainWindow()) {
        QMetaObject::invokeMethod(mainWindow, &QWidget::close, Qt::QueuedConnection);
    }
}

CIdleTimer& CIdleTimer::defaultInstance()
{
    // Nothing to close and nothing allowed to: automatic shutdown is off.
    class NoProgram final : public IdleShutdownTarget
    {
    public:
        QWidget* MainWindow() override { return nullptr; }
        void DisconnectWallet() override {}
    };
    class ShutdownOff final : public CAppSettings
    {
    public:
        ShutdownOff() { AutoShutdown = false; }
    };
    static NoProgram program;
    static const ShutdownOff settings;
    static CIdleTimer timer(settings, program);
    return timer;
}
