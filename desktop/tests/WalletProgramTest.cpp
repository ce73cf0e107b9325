// The real program meeting a wallet another program holds, and a remembered password after a
// password change: real processes, with an agent inside each playing the user.

#include "DesktopRecentFileList.h"
#include "support/ProgramWithAgentTest.h"
#include "testsupport/ScopedEnvironment.h"
#include "walletui/StringTable.h"
#include "walletui/WalletPath.h"
#include "walletui/testing/TestWalletFile.h"
#include "walletui/testing/WalletHeldElsewhere.h"

#include <gtest/gtest.h>

namespace {

// Each test starts the real program through Run with a scenario name and a wallet path, then
// checks the AgentReport that comes back: the dialog class names it met, in order, and its named
// string values.
class WalletProgramTest : public ProgramWithAgentTest
{
protected:
    // What the user saw of the wait for a busy wallet, and its message.
    static void ExpectBusyReported(const AgentReport& report, const QString& busyPath)
    {
        // The expected text is Desktop string 920 with its %s replaced by the busy path;
        // QString(message) makes a copy because replace changes the string it is called on.
        const QString message = LoadResString(Edition::Desktop, 920);
        EXPECT_EQ(report.values.value(QStringLiteral("message")),
                  QString(message).replace(QStringLiteral("%s"), busyPath));
        // Flags are reported as the string "1", so a missing key, which gives an empty string,
        // fails the check.
        EXPECT_EQ(report.values.value(QStringLiteral("retry-offered")), QStringLiteral("1"));
        EXPECT_EQ(report.values.value(QStringLiteral("wait-cursor")), QStringLiteral("1"));
        EXPECT_EQ(report.values.value(QStringLiteral("wait-status")),
                  QStringLiteral("Opening %1. Please wait...").arg(busyPath));
        // toInt gives 0 for a missing or non-numeric value, so the paint count must be both
        // reported and positive.
        EXPECT_GT(report.values.value(QStringLiteral("paints-while-waiting")).toInt(), 0)
            << "the window did not paint while the program waited";
    }
};

TEST_F(WalletProgramTest, AtStartABusyWalletIsWaitedForVisiblyAndNeverOfferedToBeReplaced)
{
    TestWalletFile wallet;
    // The fixture's own connection is dropped first, so the program under test meets only the hold
    // taken by WalletHeldElsewhere.
    wallet.layer.Disconnect();
    WalletHeldElsewhere other(wallet.Path());
    // Without the hold the program would open the wallet normally and the busy expectations below
    // would mean nothing, so the test stops here.
    ASSERT_TRUE(other.IsHeld());

    const AgentReport report = Run(QStringLiteral("busy-start"), {wallet.Path()});

    // The message only: no start-up dialog offering to create a wallet in its place.
    EXPECT_EQ(report.dialogs, QStringList{QStringLiteral("QMessageBox")});
    ExpectBusyReported(report, wallet.Path());
}

TEST_F(WalletProgramTest, ABusyWalletChosenFromTheRecentFilesIsReportedAndTheOpenOneStays)
{
    TestWalletFile open;
    open.layer.Disconnect();
    TestWalletFile busy;
    busy.layer.Disconnect();
    {
        // The recent list is written while VESSIK_REGISTRY names the registry the started program
        // reads; the block ends before Run, so the variable is restored and the list destroyed
        // first.
        const ScopedEnvironment registry("VESSIK_REGISTRY", m_programs.DesktopRegistry().toUtf8());
        DesktopRecentFileList recent;
        recent.Add(busy.Path());
    }
    WalletHeldElsewhere other(busy.Path());
    ASSERT_TRUE(other.IsHeld());

    const AgentReport report = Run(QStringLiteral("busy-recent"), {open.Path()});

    EXPECT_EQ(report.dialogs,
              (QStringList{QStringLiteral("CDlgPassword1"), QStringLiteral("QMessageBox")}));
    // The busy path here is compared in its canonical form, as the wallet is reached through the
    // recent list, while the start-up test expects the path exactly as given.
    ExpectBusyReported(report, CanonicalWalletPath(busy.Path()));
    // An unchanged title shows the first wallet stayed open, and the ".vk2" check keeps an empty
    // title from passing.
    EXPECT_EQ(report.values.value(QStringLiteral("title-after")),
              report.values.value(QStringLiteral("title")));
    EXPECT_TRUE(report.values.value(QStringLiteral("title")).contains(QStringLiteral(".vk2")));
}

TEST_F(WalletProgramTest, TheRememberedPasswordFollowsAPasswordChangeAcrossARestart)
{
    TestWalletFile wallet;
    wallet.layer.Disconnect();
    // The agent types "fresh" as the new password in the change dialog.
    m_programs.Insert(QStringLiteral("VESSIK_AGENT_NEW_PASSWORD"), QStringLiteral("fresh"));

    const AgentReport changed = Run(QStringLiteral("change-password"), {wallet.Path()});
    EXPECT_TRUE(changed.dialogs.contains(QStringLiteral("CDlgPasswordType")));
    EXPECT_EQ(changed.values.value(QStringLiteral("message")),
              LoadResString(Edition::Desktop, 138));

    // The second run logs in with "fresh"; the password field must already hold it and remember
    // must be "1", which shows the remembered password followed the change across the restart.
    m_programs.Insert(QStringLiteral("VESSIK_AGENT_PASSWORD"), QStringLiteral("fresh"));
    const AgentReport seen = Run(QStringLiteral("login"), {wallet.Path()});
    EXPECT_EQ(seen.values.value(QStringLiteral("prefilled")), QStringLiteral("fresh"));
    EXPECT_EQ(seen.values.value(QStringLiteral("remember")), QStringLiteral("1"));
    EXPECT_TRUE(seen.values.value(QStringLiteral("title")).contains(QStringLiteral(".vk2")));
}

} // namespace
