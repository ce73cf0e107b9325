#pragma once

#include "platform/Clock.h"
#include "platform/ServiceInstance.h"

class CAppSettings;
class QWidget;

// What an idle shutdown closes. The application object provides it.
class IdleShutdownTarget
{
public:
    virtual ~IdleShutdownTarget() = default;

    // The program's main window; null while there is none.
    virtual QWidget* MainWindow() = 0;
    // Disconnects the current wallet when there is one.
    virtual void DisconnectWallet() = 0;
};

// Closes the wallet and the program once the user has left them alone for the configured
// minutes (AutoShutdown, MaxIdleMinutes). The main window's one-second timer calls Check;
// user activity calls Reset; long operations without user input run between Suspend and
// Reset. Idle time is measured on the monotonic clock, so setting the system clock does not
// change it. The desktop edition warns with a countdown (the shell's idle warning) when at
// most 60 and at least 4 seconds remain, once per countdown.
class CIdleTimer
{
public:
    CIdleTimer(const CAppSettings& settings, IdleShutdownTarget& target);
    CIdleTimer(const CIdleTimer&) = delete;
    CIdleTimer& operator=(const CIdleTimer&) = delete;

    // The application's idle timer (installed by the application object for its whole
    // life), else one that never shuts anything down.
    static CIdleTimer& current() { return platform::ServiceInstance<CIdleTimer>::current(); }
    static CIdleTimer& defaultInstance();

    // User activity: the countdown starts again from now and a suspension ends.
    void Reset();
    // No shutdown until the next Reset.
    void Suspend();
    // The one-second tick: warns or shuts down when the idle time is (nearly) used up.
    // Ticks that arrive while the warning is shown are ignored.
    void Check();
    // Closes every open modal dialog, disconnects the wallet and closes the main window.
    void Shutdown();

    bool IsSuspended() const { return m_suspended; }

private:
    bool RunWarning(int remainingSeconds);

    const CAppSettings& m_settings;
    IdleShutdownTarget& m_target;
    platform::Clock::MonotonicTime m_lastActivity;
    bool m_warned = false;
    bool m_suspended = false;
    bool m_warningShown = false;
};

// Installs the application's idle timer for as long as it lives.
using ScopedIdleTimer = platform::ScopedService<CIdleTimer>;

// User activity: Reset of the current idle timer.
inline void RestartIdleCountdown()
{
    CIdleTimer::current().Reset();
}

// Holds the idle shutdown off for a long operation without user input, then starts the
// countdown again.
class IdleCountdownSuspension
{
public:
    IdleCountdownSuspension() { CIdleTimer::current().Suspend(); }
    ~IdleCountdownSuspension() { RestartIdleCountdown(); }
    IdleCountdownSuspension(const IdleCountdownSuspension&) = delete;
    IdleCountdownSuspension& operator=(const IdleCountdownSuspension&) = delete;
};
