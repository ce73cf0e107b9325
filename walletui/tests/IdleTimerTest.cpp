/*
 * Tests for CIdleTimer. Each Check compares the time since the countdown started with the
 * configured idle minutes and, once time is up, disconnects the wallet through an
 * IdleShutdownTarget and closes the main window. The desktop edition first asks the edition hooks
 * to show a warning. The fixture installs a fake clock, a recording shell, the desktop edition and
 * ten idle minutes. Every recording class appends to one shared event list, so a test can check
 * the exact order of warning, disconnect and close. The clock only moves when a test advances it,
 * so every tick happens at a known second.
 */
#include "walletui/IdleTimer.h"

#include "platform/FakeClock.h"
#include "testsupport/TemporaryRegistry.h"
#include "walletui/AppSettings.h"
#include "walletui/Edition.h"
#include "walletui/testing/RecordingEditionHooks.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A main window that notes when it is closed.
class RecordingMainWindow : public QWidget
{
public:
    explicit RecordingMainWindow(QStringList& events) : m_events(events) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        m_events << QStringLiteral("close");
        // Passing the event on to QWidget keeps the default handling, which hides the window; the
        // tests rely on that when they check isVisible after a shutdown.
        QWidget::closeEvent(event);
    }

private:
    QStringList& m_events;
};

// The shutdown target handed to each timer: it supplies the main window to close and records the
// disconnect.
class RecordingTarget : public IdleShutdownTarget
{
public:
    RecordingTarget(QStringList& events, QWidget& mainWindow)
        : m_events(events), m_mainWindow(mainWindow)
    {
    }

    QWidget* MainWindow() override { return &m_mainWindow; }
    void DisconnectWallet() override
    {
        // A non-null active modal widget means some dialog's exec loop is still running. The extra
        // wording makes the exact event lists fail whenever the disconnect comes before the
        // dialogs have ended.
        m_events << (QApplication::activeModalWidget() == nullptr
                         ? QStringLiteral("disconnect")
                         : QStringLiteral("disconnect under a dialog"));
    }

private:
    QStringList& m_events;
    QWidget& m_mainWindow;
};

// The desktop shell's warning: noted in the events, then answered; whileShown runs while
// it is up.
class WarningShell : public RecordingEditionHooks
{
public:
    explicit WarningShell(QStringList& events) : m_events(events) {}

    // Lets a test act while the warning is up, for example by changing the answer to the next
    // warning or by calling Check again from inside the warning.
    std::function<void()> whileShown;

    IdleWarningAnswer ShowIdleWarning(int remainingSeconds) override
    {
        m_events << QStringLiteral("warning(%1)").arg(remainingSeconds);
        if (whileShown) {
            whileShown();
        }
        // The answer comes from the base recording hooks, which the tests steer through
        // idleWarningAnswer.
        return RecordingEditionHooks::ShowIdleWarning(remainingSeconds);
    }

private:
    QStringList& m_events;
};

class IdleTimerTest : public ::testing::Test
{
protected:
    // The window starts shown so that a shutdown can be seen as it becoming hidden. Ten minutes
    // means shutdown at 600 seconds, and on the desktop a warning at 540 seconds, with 60 seconds
    // left.
    IdleTimerTest()
    {
        m_mainWindow.show();
        m_settings.AutoShutdown = true;
        m_settings.MaxIdleMinutes = 10;
    }

    // What one tick did, after the posted close (if any) has arrived.
    QStringList Tick(CIdleTimer& timer)
    {
        m_events.clear();
        timer.Check();
        QCoreApplication::sendPostedEvents();
        return m_events;
    }

    // Ticks once a second, as the main window's timer does, until the wallet is
    // disconnected or the seconds have passed; the seconds at which something happened.
    QStringList TickEverySecond(CIdleTimer& timer, int seconds)
    {
        QStringList log;
        // Tick clears m_events first, so this test only sees the events of the previous tick. The
        // clock moves before each tick, so the logged second is the time elapsed since the loop
        // began. With the device and ten minutes, the only line is "600: disconnect, close".
        for (int second = 1; second <= seconds && !m_events.contains(u"disconnect"); ++second) {
            m_clock.advance(1s);
            const QStringList events = Tick(timer);
            if (!events.isEmpty()) {
                log << QStringLiteral("%1: %2").arg(second).arg(events.join(u", "));
            }
        }
        return log;
    }

    TemporaryRegistry m_registry;
    platform::FakeClock m_clock{platform::Clock::WallTime(std::chrono::hours(24 * 20000))};
    // Installs the fake clock as the Clock service for as long as the fixture lives. Members are
    // destroyed in reverse order, so the target, window and settings go before the clock and the
    // hooks.
    platform::ScopedService<platform::Clock> m_useClock{m_clock};
    // Declared before the shell, window and target, which all hold references to it, so it is
    // built before them and destroyed after them.
    QStringList m_events;
    WarningShell m_shell{m_events};
    ScopedEditionHooks m_useShell{m_shell};
    ScopedEdition m_edition{Edition::Desktop};
    CAppSettings m_settings{Edition::Desktop};
    RecordingMainWindow m_mainWindow{m_events};
    RecordingTarget m_target{m_events, m_mainWindow};
};

struct TickCase
{
    const char* what;
    Edition edition;
    bool autoShutdown;
    int maxIdleMinutes;
    // How far the clock moves between building the timer and its single tick.
    std::chrono::milliseconds idle;
    IdleWarningAnswer answer;
    QStringList events;
};

TEST_F(IdleTimerTest, OneTickAfterAnIdlePeriod)
{
    const QStringList nothing;
    const QStringList shutdown = {QStringLiteral("disconnect"), QStringLiteral("close")};
    const auto restart = IdleWarningAnswer::RestartCountdown;
    // With ten minutes the device shuts down at 600 seconds or more, and only whole seconds count,
    // so 599999 ms does nothing. The desktop warns while 4 to 60 seconds remain: 540 s leaves 60,
    // 539 s leaves 61 (nothing), 596 s leaves 4 and 597 s leaves 3 (nothing). At 600 s it shuts
    // down without any warning. With one minute, 0 s idle already leaves 60 seconds. Zero or
    // negative minutes never act.
    const TickCase cases[] = {
        {"auto shutdown off", Edition::Desktop, false, 10, 700s, restart, nothing},
        {"no minutes set", Edition::Desktop, true, 0, 24h, restart, nothing},
        {"negative minutes", Edition::Desktop, true, -1, 0s, restart, nothing},
        {"device, time not up", Edition::Device, true, 10, 599s, restart, nothing},
        {"device, whole seconds only", Edition::Device, true, 10, 599999ms, restart, nothing},
        {"device, time up", Edition::Device, true, 10, 600s, restart, shutdown},
        {"device, long past", Edition::Device, true, 10, 5h, restart, shutdown},
        {"device, no warning", Edition::Device, true, 10, 570s, restart, nothing},
        {"desktop, 61 seconds left", Edition::Desktop, true, 10, 539s, restart, nothing},
        {"desktop, 60 seconds left",
         Edition::Desktop,
         true,
         10,
         540s,
         restart,
         {QStringLiteral("warning(60)")}},
        {"desktop, 4 seconds left",
         Edition::Desktop,
         true,
         10,
         596s,
         restart,
         {QStringLiteral("warning(4)")}},
        {"desktop, 3 seconds left", Edition::Desktop, true, 10, 597s, restart, nothing},
        {"desktop, time up without a warning", Edition::Desktop, true, 10, 600s, restart, shutdown},
        {"desktop, Exit in the warning",
         Edition::Desktop,
         true,
         10,
         570s,
         IdleWarningAnswer::ShutDownNow,
         {QStringLiteral("warning(30)"), QStringLiteral("disconnect"), QStringLiteral("close")}},
        {"desktop, a shell without a warning",
         Edition::Desktop,
         true,
         10,
         570s,
         IdleWarningAnswer::NotShown,
         {QStringLiteral("warning(30)")}},
        {"desktop, one minute",
         Edition::Desktop,
         true,
         1,
         0s,
         restart,
         {QStringLiteral("warning(60)")}},
    };
    for (const TickCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case puts its own edition over the fixture's desktop edition for that case only.
        const ScopedEdition edition(c.edition);
        m_settings.AutoShutdown = c.autoShutdown;
        m_settings.MaxIdleMinutes = static_cast<qint16>(c.maxIdleMinutes);
        m_shell.idleWarningAnswer = c.answer;
        // A previous case's shutdown may have hidden the window.
        m_mainWindow.show();
        // A fresh timer for each case starts its countdown at the current fake time.
        CIdleTimer timer(m_settings, m_target);
        m_clock.advance(c.idle);
        EXPECT_EQ(Tick(timer), c.events);
    }
}

TEST_F(IdleTimerTest, TheDeviceClosesAfterExactlyTheIdleMinutes)
{
    const ScopedEdition device(Edition::Device);
    CIdleTimer timer(m_settings, m_target);
    EXPECT_EQ(TickEverySecond(timer, 700), QStringList{QStringLiteral("600: disconnect, close")});
    EXPECT_FALSE(m_mainWindow.isVisible());
    // After a shutdown the timer has suspended itself, so later ticks do nothing.
    EXPECT_TRUE(timer.IsSuspended());
}

TEST_F(IdleTimerTest, TheDesktopWarnsOncePerCountdownAndCancelRestartsIt)
{
    CIdleTimer timer(m_settings, m_target);
    int warnings = 0;
    // The first warning gets the default answer, which restarts the countdown at second 540. The
    // next warning then comes 540 seconds later, at 1080, and is answered with Exit.
    m_shell.whileShown = [&] {
        if (++warnings == 2) {
            m_shell.idleWarningAnswer = IdleWarningAnswer::ShutDownNow;
        }
    };
    EXPECT_EQ(TickEverySecond(timer, 1200),
              (QStringList{QStringLiteral("540: warning(60)"),
                           QStringLiteral("1080: warning(60), disconnect, close")}));
}

TEST_F(IdleTimerTest, AWarningLeftAloneIsNotShownAgainInTheSameCountdown)
{
    // The warning is shown at 530 + 10 = 540 s, when 60 seconds are left. It is not repeated, and
    // shutdown follows at 600 s, which is the 70th tick.
    m_shell.idleWarningAnswer = IdleWarningAnswer::NotShown;
    CIdleTimer timer(m_settings, m_target);
    m_clock.advance(530s);
    EXPECT_EQ(TickEverySecond(timer, 100), (QStringList{QStringLiteral("10: warning(60)"),
                                                        QStringLiteral("70: disconnect, close")}));
}

TEST_F(IdleTimerTest, ActivityRestartsTheCountdown)
{
    const ScopedEdition device(Edition::Device);
    CIdleTimer timer(m_settings, m_target);
    m_clock.advance(599s);
    timer.Reset();
    m_clock.advance(599s);
    EXPECT_TRUE(Tick(timer).isEmpty());
    // RestartIdleCountdown reaches the timer only while ScopedIdleTimer has it installed.
    ScopedIdleTimer installed(timer);
    RestartIdleCountdown();
    m_clock.advance(599s);
    EXPECT_TRUE(Tick(timer).isEmpty());
    m_clock.advance(1s);
    // After the second restart, 599 s does nothing and the 600th second shuts down, just as after
    // Reset.
    EXPECT_EQ(Tick(timer), (QStringList{QStringLiteral("disconnect"), QStringLiteral("close")}));
}

TEST_F(IdleTimerTest, ASuspendedTimerNeverShutsDownAndCountsAgainFromTheReset)
{
    const ScopedEdition device(Edition::Device);
    CIdleTimer timer(m_settings, m_target);
    timer.Suspend();
    EXPECT_TRUE(TickEverySecond(timer, 3600).isEmpty());
    timer.Reset();
    EXPECT_EQ(TickEverySecond(timer, 700), QStringList{QStringLiteral("600: disconnect, close")});
}

TEST_F(IdleTimerTest, SettingTheSystemClockNeitherKeepsTheWalletOpenNorClosesItEarly)
{
    const ScopedEdition device(Edition::Device);
    const auto start = m_clock.now();
    {
        CIdleTimer timer(m_settings, m_target);
        m_clock.advance(300s);
        // The wall time is set back a day halfway through. The shutdown still comes after 600 s of
        // elapsed time, so the countdown follows the clock's advance and not its wall time.
        m_clock.setWallTime(start - 24h);
        m_clock.advance(300s);
        EXPECT_EQ(Tick(timer),
                  (QStringList{QStringLiteral("disconnect"), QStringLiteral("close")}));
    }
    m_mainWindow.show();
    CIdleTimer timer(m_settings, m_target);
    // Jumping the wall time a day ahead with no elapsed time must not count as idle time.
    m_clock.setWallTime(m_clock.now() + 24h);
    EXPECT_TRUE(Tick(timer).isEmpty());
}

TEST_F(IdleTimerTest, TicksWhileTheWarningIsUpAreIgnored)
{
    CIdleTimer timer(m_settings, m_target);
    bool topmostWhileShown = false;
    m_shell.whileShown = [&] {
        topmostWhileShown = m_mainWindow.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
        // The user is away long past the limit while the warning counts down.
        m_clock.advance(120s);
        timer.Check();
        m_clock.advance(1s);
        timer.Check();
    };
    m_clock.advance(550s);
    // The warning shows 600 − 550 = 50 seconds left.
    EXPECT_EQ(Tick(timer), QStringList{QStringLiteral("warning(50)")});
    EXPECT_TRUE(topmostWhileShown);
    // The main window stays on top only while the warning is up.
    EXPECT_FALSE(m_mainWindow.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(m_mainWindow.isVisible());
}

TEST_F(IdleTimerTest, ShutdownEndsOpenDialogsBeforeTheWalletIsDisconnected)
{
    const ScopedEdition device(Edition::Device);
    CIdleTimer timer(m_settings, m_target);
    QDialog outer(&m_mainWindow);
    QDialog inner(&outer);
    bool dialogsLeftOpen = false;
    // The nested single shots run inside each dialog's exec loop, so Check runs while two modal
    // dialogs are open.
    QTimer::singleShot(0, &outer, [&] {
        QTimer::singleShot(0, &inner, [&] {
            m_clock.advance(600s);
            timer.Check();
            dialogsLeftOpen = inner.isVisible() || outer.isVisible();
            // Ends the test also when the shutdown left them open.
            inner.reject();
            outer.reject();
        });
        inner.exec();
    });
    outer.exec();
    // Delivers the close, which the shutdown posts.
    QCoreApplication::sendPostedEvents();

    EXPECT_FALSE(dialogsLeftOpen);
    // A plain "disconnect" shows that no modal dialog was still active when DisconnectWallet ran.
    EXPECT_EQ(m_events, (QStringList{QStringLiteral("disconnect"), QStringLiteral("close")}));
    EXPECT_FALSE(m_mainWindow.isVisible());
}

} // namespace
