#include "DlgIdleWarning.h"

#include "platform/FakeClock.h"
#include "support/DesktopTestFixtures.h"
#include "testsupport/ModalDialogScript.h"
#include "walletui/AppSettings.h"
#include "walletui/ControlIds.h"
#include "walletui/Edition.h"
#include "walletui/IdleTimer.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWindow>
#include <QtTest/QTest>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

QTimer& CountdownTimer(CDlgIdleWarning& dialog)
{
    auto* timer = dialog.findChild<QTimer*>(QStringLiteral("timer1001"));
    EXPECT_NE(timer, nullptr);
    return *timer;
}

// One second of the countdown, without waiting for it.
void Tick(CDlgIdleWarning& dialog)
{
    ASSERT_TRUE(QMetaObject::invokeMethod(&CountdownTimer(dialog), "timeout"));
}

// What the warning shows at one moment of its countdown.
struct Shown
{
    QString text;
    int progress;
    bool counting;

    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& shown, std::ostream* out)
{
    *out << '"' << shown.text.toStdString() << "\" progress " << shown.progress
         << (shown.counting ? " counting" : " stopped");
}

Shown Snapshot(CDlgIdleWarning& dialog)
{
    return {FindControl<QLabel>(&dialog, DlgIdleWarningControl::Countdown)->text(),
            FindControl<QProgressBar>(&dialog, DlgIdleWarningControl::Progress)->value(),
            CountdownTimer(dialog).isActive()};
}

QString CountdownText(int seconds)
{
    return QStringLiteral("Vessik will automatically shut down in %1 seconds...").arg(seconds);
}

class DlgIdleWarningTest : public DesktopEditionTest
{
};

TEST_F(DlgIdleWarningTest, TheCountdownRunsOutAndShutsDownByItself)
{
    std::vector<Shown> shown;
    bool accurateTimer = false;
    bool topmostBoldText = false;
    int progressMaximum = -1;
    ModalDialogScript script;
    script.Then<CDlgIdleWarning>([&](CDlgIdleWarning& dialog) {
        accurateTimer =
            CountdownTimer(dialog).isActive() && CountdownTimer(dialog).interval() == 1000;
        topmostBoldText =
            dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
            FindControl<QLabel>(&dialog, DlgIdleWarningControl::Countdown)->font().bold();
        progressMaximum =
            FindControl<QProgressBar>(&dialog, DlgIdleWarningControl::Progress)->maximum();
        shown.push_back(Snapshot(dialog));
        for (int tick = 1; tick <= 30 && dialog.isVisible(); ++tick) {
            Tick(dialog);
            shown.push_back(Snapshot(dialog));
        }
    });

    EXPECT_EQ(ShowDesktopIdleWarning(30), IdleWarningAnswer::ShutDownNow);

    EXPECT_TRUE(accurateTimer);
    EXPECT_TRUE(topmostBoldText);
    EXPECT_EQ(progressMaximum, 30);
    ASSERT_EQ(shown.size(), 31u);
    EXPECT_EQ(shown[0], (Shown{CountdownText(30), 0, true}));
    EXPECT_EQ(shown[1], (Shown{CountdownText(29), 1, true}));
    EXPECT_EQ(shown[29], (Shown{CountdownText(1), 29, true}));
    // The last tick ends the dialog without advancing: one step short of full.
    EXPECT_EQ(shown[30], (Shown{CountdownText(1), 29, false}));
}

TEST_F(DlgIdleWarningTest, ExitShutsDownAtOnceWhileCancelAndEscapeKeepRunning)
{
    struct Case
    {
        const char* what;
        std::function<void(CDlgIdleWarning&)> answer;
        IdleWarningAnswer expected;
    };
    const Case cases[] = {
        {"Exit", [](CDlgIdleWarning& dialog) { FindControl<QPushButton>(&dialog, IDOK)->click(); },
         IdleWarningAnswer::ShutDownNow},
        {"Cancel",
         [](CDlgIdleWarning& dialog) { FindControl<QPushButton>(&dialog, IDCANCEL)->click(); },
         IdleWarningAnswer::RestartCountdown},
        {"Escape", [](CDlgIdleWarning& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
         IdleWarningAnswer::RestartCountdown},
        {"Enter", [](CDlgIdleWarning& dialog) { QTest::keyClick(&dialog, Qt::Key_Return); },
         IdleWarningAnswer::ShutDownNow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool stopped = false;
        ModalDialogScript script;
        script.Then<CDlgIdleWarning>([&](CDlgIdleWarning& dialog) {
            Tick(dialog);
            c.answer(dialog);
            stopped = !CountdownTimer(dialog).isActive();
        });
        EXPECT_EQ(ShowDesktopIdleWarning(45), c.expected);
        EXPECT_TRUE(stopped);
    }
}

// A main window and a wallet for the idle timer, which notes what the shutdown does to them.
class RecordingTarget : public IdleShutdownTarget
{
public:
    explicit RecordingTarget(QStringList& events) : m_events(events) {}

    QWidget* MainWindow() override { return &m_mainWindow; }
    void DisconnectWallet() override { m_events << QStringLiteral("disconnect"); }

    QWidget m_mainWindow;

private:
    QStringList& m_events;
};

// The desktop shell as the main frame hooks the warning in.
class DesktopShell : public DesktopEditionHooks
{
public:
    IdleWarningAnswer ShowIdleWarning(int remainingSeconds) override
    {
        return ShowDesktopIdleWarning(remainingSeconds);
    }
};

// The idle timer of the application with the desktop warning: ten idle minutes on a clock
// that moves only when the test says so.
class IdleWarningFlowTest : public DlgIdleWarningTest
{
protected:
    IdleWarningFlowTest()
    {
        m_settings.AutoShutdown = true;
        m_settings.MaxIdleMinutes = 10;
        m_target.m_mainWindow.show();
    }

    // Ticks the idle timer once a second, as the main window's timer does, until the wallet
    // is disconnected or the seconds have passed; the seconds at which something happened.
    QStringList TickEverySecond(int seconds)
    {
        QStringList log;
        for (int second = 1; second <= seconds && !m_events.contains(u"disconnect"); ++second) {
            m_clock.advance(1s);
            m_events.clear();
            m_idleTimer.Check();
            if (!m_events.isEmpty()) {
                log << QStringLiteral("%1: %2").arg(second).arg(m_events.join(u", "));
            }
        }
        return log;
    }

    // Notes each warning the timer shows, with its seconds, then runs answer on it.
    void AnswerWarnings(ModalDialogScript& script, int count,
                        const std::function<void(CDlgIdleWarning&)>& answer)
    {
        for (int warning = 0; warning < count; ++warning) {
            script.Then<CDlgIdleWarning>([this, answer](CDlgIdleWarning& dialog) {
                m_events << QStringLiteral("warning(%1)").arg(dialog.Seconds());
                answer(dialog);
            });
        }
    }

    platform::FakeClock m_clock{platform::Clock::WallTime(std::chrono::hours(24 * 20000))};
    platform::ScopedService<platform::Clock> m_useClock{m_clock};
    DesktopShell m_shell;
    ScopedEditionHooks m_useShell{m_shell};
    CAppSettings m_settings{Edition::Desktop};
    QStringList m_events;
    RecordingTarget m_target{m_events};
    CIdleTimer m_idleTimer{m_settings, m_target};
};

TEST_F(IdleWarningFlowTest, TheIdleTimerWaitsForTheWarningThatThenShutsDown)
{
    ModalDialogScript script;
    AnswerWarnings(script, 1, [&](CDlgIdleWarning& dialog) {
        // The user stays away long past the limit while the warning counts down: the idle
        // timer's own ticks leave the shutdown to the warning.
        for (int second = 0; second < 120; ++second) {
            m_clock.advance(1s);
            m_idleTimer.Check();
        }
        m_events << QStringLiteral("ticks ignored");
        while (dialog.isVisible()) {
            Tick(dialog);
        }
    });
    EXPECT_EQ(TickEverySecond(1200),
              QStringList{QStringLiteral("540: warning(60), ticks ignored, disconnect")});
}

TEST_F(IdleWarningFlowTest, CancelRestartsTheWholeIdlePeriod)
{
    ModalDialogScript script;
    AnswerWarnings(script, 2, [](CDlgIdleWarning& dialog) {
        Tick(dialog);
        FindControl<QPushButton>(&dialog, IDCANCEL)->click();
    });
    AnswerWarnings(script, 1, [](CDlgIdleWarning& dialog) {
        FindControl<QPushButton>(&dialog, IDOK)->click();
    });
    // The warning comes back only when a whole period less its last minute has passed again.
    EXPECT_EQ(TickEverySecond(2000),
              (QStringList{QStringLiteral("540: warning(60)"), QStringLiteral("1080: warning(60)"),
                           QStringLiteral("1620: warning(60), disconnect")}));
    EXPECT_FALSE(m_target.m_mainWindow.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

} // namespace
