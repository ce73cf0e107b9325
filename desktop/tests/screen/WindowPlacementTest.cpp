// Where the main window comes back, on a real X display (bare, and under a window manager):
// each way the program can end is played by the agent inside a real vessik process, and the
// next runs report where their window lies.

#include "testsupport/ScopedEnvironment.h"
#include "testsupport/WaitUntil.h"
#include "walletui/AppSettings.h"
#include "walletui/Edition.h"
#include "walletui/testing/AgentReport.h"
#include "walletui/testing/PrivateProgramEnvironment.h"
#include "walletui/testing/TestWalletFile.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <string>

namespace {

// How the user ends a run of the program.
enum class RunEnd
{
    Exit,        // File > Exit
    Close,       // the window's close button
    Idle,        // the idle shut-down, confirmed in its warning
    SecondStart, // File > Exit after a second copy was started and brought this one forward
};

const char* RunEndName(RunEnd end)
{
    switch (end) {
    case RunEnd::Exit:
        return "Exit";
    case RunEnd::Close:
        return "Close";
    case RunEnd::Idle:
        return "IdleShutDown";
    case RunEnd::SecondStart:
        return "SecondStart";
    }
    return "";
}

// Where a run saw its window: its inside and its frame, as "x,y,width,height".
struct Place
{
    std::string geometry;
    std::string frame;
    // The X window that showed it once placed, and when the idle shut-down warned.
    std::string window;
    std::string windowWarned;
};

class WindowPlacementTest : public ::testing::TestWithParam<RunEnd>
{
protected:
    WindowPlacementTest()
    {
        m_programs.PreloadAgent(QStringLiteral(VESSIK_RESTART_AGENT));
        m_programs.Insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_programs.Insert(QStringLiteral("VESSIK_AGENT_PASSWORD"), QStringLiteral("secret"));
        m_wallet.layer.Disconnect();
    }

    // The idle shut-down comes after a minute: its warning shows at once.
    void ShutDownWhenIdleForAMinute()
    {
        const ScopedEnvironment registry("VESSIK_REGISTRY", m_programs.DesktopRegistry().toUtf8());
        CAppSettings settings(Edition::Desktop);
        settings.Load();
        settings.AutoShutdown = true;
        settings.MaxIdleMinutes = 1;
        settings.Save();
    }

    // One run on the wallet, ended as asked; where its window lay.
    Place Run(RunEnd end, const QString& moveTo = QString())
    {
        m_programs.Insert(QStringLiteral("VESSIK_AGENT_MOVE_TO"), moveTo);
        m_programs.Insert(QStringLiteral("VESSIK_AGENT_END"), AgentEnd(end));
        const QString mode = QStringLiteral("placement");
        const AgentReport report = end == RunEnd::SecondStart
                                       ? RunWithASecondStart()
                                       : m_programs.RunAgent(Program(), mode, {m_wallet.Path()});
        const auto value = [&report](const char* name) {
            return report.values.value(QString::fromLatin1(name)).toStdString();
        };
        return {value("geometry"), value("frame"), value("window"), value("window-warned")};
    }

    PrivateProgramEnvironment m_programs;
    TestWalletFile m_wallet;

private:
    static QString Program() { return QStringLiteral(VESSIK_PROGRAM_FOLDER "/vessik"); }

    static QString AgentEnd(RunEnd end)
    {
        switch (end) {
        case RunEnd::Exit:
            return QStringLiteral("exit");
        case RunEnd::Close:
            return QStringLiteral("close");
        case RunEnd::Idle:
            return QStringLiteral("idle");
        case RunEnd::SecondStart:
            return QStringLiteral("stay");
        }
        return {};
    }

    // The first copy reports where it lies; a second copy started then brings it forward and
    // ends; the first then reports again and exits.
    AgentReport RunWithASecondStart()
    {
        const QString reportPath = m_programs.FilePath(QStringLiteral("first.report"));
        const QString go = m_programs.FilePath(QStringLiteral("second-started"));
        QFile::remove(go);
        QFile::remove(reportPath);
        m_programs.Insert(QStringLiteral("VESSIK_AGENT"), QStringLiteral("placement"));
        m_programs.Insert(QStringLiteral("VESSIK_AGENT_REPORT"), reportPath);
        m_programs.Insert(QStringLiteral("VESSIK_AGENT_GO"), go);
        QProcess first;
        m_programs.Start(first, Program(), {m_wallet.Path()});
        EXPECT_TRUE(testsupport::WaitUntil(
            [&] {
                QFile report(reportPath);
                return report.open(QIODevice::ReadOnly) && report.readAll().contains("frame=");
            },
            60000));

        // The second copy plays no user.
        m_programs.Insert(QStringLiteral("VESSIK_AGENT"), QStringLiteral("none"));
        QProcess second;
        m_programs.Start(second, Program(), {m_wallet.Path()});
        EXPECT_TRUE(PrivateProgramEnvironment::AwaitSuccessfulExit(second, 60000));
        EXPECT_TRUE(PrivateProgramEnvironment::AwaitStandardError(first, "brought to the front"));
        QFile(go).open(QIODevice::WriteOnly);
        EXPECT_TRUE(PrivateProgramEnvironment::AwaitSuccessfulExit(first));
        const AgentReport report = AgentReport::Read(reportPath);
        for (const char* seen : {"geometry", "window"}) {
            const QString name = QString::fromLatin1(seen);
            EXPECT_EQ(report.values.value(name + QStringLiteral("-after")).toStdString(),
                      report.values.value(name).toStdString())
                << "bringing the window forward changed its " << seen;
        }
        return report;
    }
};

// The user drags the window to a place of their own and ends the program; two more runs, the
// first ended the same way, come back exactly there.
TEST_P(WindowPlacementTest, TheWindowComesBackWhereItWasHoweverTheProgramEnded)
{
    if (GetParam() == RunEnd::Idle) {
        ShutDownWhenIdleForAMinute();
    }
    const Place first = Run(GetParam(), QStringLiteral("141,189"));
    ASSERT_FALSE(first.geometry.empty());
    ASSERT_EQ(first.frame.rfind("141,189,", 0), 0u) << first.frame;
    if (GetParam() == RunEnd::Idle) {
        // Kept on top for the warning, the window is not taken down and made anew: the window
        // manager would have to place it again as the program shuts down.
        EXPECT_EQ(first.windowWarned, first.window);
    }

    const Place second = Run(GetParam());
    EXPECT_EQ(second.geometry, first.geometry);
    EXPECT_EQ(second.frame, first.frame);

    const Place third = Run(RunEnd::Exit);
    EXPECT_EQ(third.geometry, first.geometry);
    EXPECT_EQ(third.frame, first.frame);
}

INSTANTIATE_TEST_SUITE_P(EveryEnd, WindowPlacementTest,
                         ::testing::Values(RunEnd::Exit, RunEnd::Close, RunEnd::Idle,
                                           RunEnd::SecondStart),
                         [](const auto& test) { return std::string(RunEndName(test.param)); });

} // namespace
