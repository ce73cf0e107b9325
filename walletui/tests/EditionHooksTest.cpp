/*
 * Checks how edition hooks are found. With nothing installed, each current() returns its default
 * instance, whose steps do nothing and give neutral answers. ScopedEditionHooks installs a shell
 * for its scope, and when an inner scope ends, the shell it covered answers again. A shell derived
 * from one edition's hooks answers the shared calls and that edition's calls, while the other
 * edition's current() stays at its default. The recording hooks are checked to log each call with
 * its arguments.
 */
#include "walletui/EditionHooks.h"

#include "brennic/DataLayer.h"
#include "walletui/testing/RecordingEditionHooks.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(EditionHooks, WithoutAShellEveryStepIsLeftOut)
{
    // These asserts stop the test if another test left a shell installed.
    ASSERT_EQ(&EditionHooks::current(), &EditionHooks::defaultInstance());
    ASSERT_EQ(&DeviceEditionHooks::current(), &DeviceEditionHooks::defaultInstance());
    DesktopEditionHooks& hooks = DesktopEditionHooks::current();
    ASSERT_EQ(&hooks, &DesktopEditionHooks::defaultInstance());
    EXPECT_FALSE(hooks.IsSyncRecommended(QStringLiteral("/w.vk2")));
    // Without a wizard the open wallet stays as it is, which the open flow reports as success.
    EXPECT_TRUE(hooks.LaunchSyncFlow());
    EXPECT_FALSE(hooks.Sqlite3Upgrade(QStringLiteral("/w.vk2")));
    EXPECT_EQ(hooks.ShowIdleWarning(30), IdleWarningAnswer::NotShown);
    EXPECT_TRUE(hooks.GetWebLink(4).isEmpty());
    QWidget edit;
    EXPECT_EQ(hooks.CreateCopyButton(edit), nullptr);
}

TEST(EditionHooks, AnInstalledShellAnswersUntilItsScopeEnds)
{
    RecordingEditionHooks outer;
    outer.webLinks.insert(4, QStringLiteral("https://outer.example/"));
    {
        ScopedEditionHooks installOuter(outer);
        EXPECT_EQ(&EditionHooks::current(), &outer);
        {
            RecordingEditionHooks inner;
            ScopedEditionHooks installInner(inner);
            // The inner shell takes over from the outer one and also serves the device edition's
            // calls.
            DeviceEditionHooks::current().ShowInitialView();
            EXPECT_EQ(inner.calls, QStringList{QStringLiteral("ShowInitialView()")});
        }
        // Once the inner scope ends, calls reach the outer shell again, which returns the link it
        // was given for 4 and records the call.
        EXPECT_EQ(DesktopEditionHooks::current().GetWebLink(4),
                  QStringLiteral("https://outer.example/"));
        EXPECT_TRUE(outer.calls.contains(QStringLiteral("GetWebLink(4)")));
    }
    EXPECT_EQ(&EditionHooks::current(), &EditionHooks::defaultInstance());
    EXPECT_EQ(&DesktopEditionHooks::current(), &DesktopEditionHooks::defaultInstance());
}

// A shell of one edition: it answers the shared and its own edition's calls.
class DesktopOnlyShell : public DesktopEditionHooks
{
public:
    QString GetWebLink(int) override { return QStringLiteral("https://desktop.example/"); }
    void ShowWaitText(const QString& text) override { waitTexts << text; }

    QStringList waitTexts;
};

TEST(EditionHooks, AShellOfOneEditionLeavesTheOtherEditionsStepsOut)
{
    DesktopOnlyShell shell;
    {
        ScopedEditionHooks installed(shell);
        EXPECT_EQ(&DesktopEditionHooks::current(), &shell);
        EXPECT_EQ(&DeviceEditionHooks::current(), &DeviceEditionHooks::defaultInstance());
        // A call through the shared hooks reaches the desktop shell.
        EditionHooks::current().ShowWaitText(QStringLiteral("Waiting"));
        EXPECT_EQ(shell.waitTexts, QStringList{QStringLiteral("Waiting")});
        // The device's step is left out: nothing is recorded anywhere.
        DeviceEditionHooks::current().ShowInitialView();
    }
    EXPECT_EQ(&EditionHooks::current(), &EditionHooks::defaultInstance());
}

TEST(RecordingEditionHooks, RecordsEachCallWithItsArguments)
{
    RecordingEditionHooks hooks;
    // The scripted answer is returned as set, and the call is still recorded.
    hooks.idleWarningAnswer = IdleWarningAnswer::ShutDownNow;
    EXPECT_EQ(hooks.ShowIdleWarning(42), IdleWarningAnswer::ShutDownNow);
    CDataLayer layer;
    // A false remember flag is logged as "no remember".
    hooks.SaveRememberedPassword(layer, QStringLiteral("pw"), false);
    EXPECT_EQ(hooks.calls,
              (QStringList{QStringLiteral("ShowIdleWarning(42)"),
                           QStringLiteral("SaveRememberedPassword(pw, no remember)")}));
}

} // namespace
