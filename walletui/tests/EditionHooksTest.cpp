#include "walletui/EditionHooks.h"

#include "brennic/Objects.h"
#include "walletui/WalletText.h"
#include "walletui/testing/RecordingEditionHooks.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(EditionHooks, WithoutAShellEveryStepIsLeftOut)
{
    ASSERT_EQ(&EditionHooks::current(), &EditionHooks::defaultInstance());
    ASSERT_EQ(&DeviceEditionHooks::current(), &DeviceEditionHooks::defaultInstance());
    DesktopEditionHooks& hooks = DesktopEditionHooks::current();
    ASSERT_EQ(&hooks, &DesktopEditionHooks::defaultInstance());
    CCard card;
    EXPECT_FALSE(DeviceEditionHooks::current().OpenCardProperties(card, true));
    EXPECT_FALSE(hooks.EditCard(card));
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
            DeviceEditionHooks::current().ShowInitialView();
            EXPECT_EQ(inner.calls, QStringList{QStringLiteral("ShowInitialView()")});
        }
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
        EditionHooks::current().ShowWaitText(QStringLiteral("Waiting"));
        EXPECT_EQ(shell.waitTexts, QStringList{QStringLiteral("Waiting")});
        CCard card;
        EXPECT_FALSE(DeviceEditionHooks::current().OpenCardProperties(card, false));
    }
    EXPECT_EQ(&EditionHooks::current(), &EditionHooks::defaultInstance());
}

TEST(RecordingEditionHooks, RecordsArgumentsAndRunsTheCardEditor)
{
    RecordingEditionHooks hooks;
    hooks.openCardPropertiesResult = true;
    hooks.cardEditor = [](CCard& card) { card.SetName(u"Edited"); };
    CCard card;
    EXPECT_TRUE(hooks.OpenCardProperties(card, true));
    hooks.MoveFocusFromCardList(false);
    hooks.MoveFocusFromCategoryTree(true);
    EXPECT_EQ(FromText(card.GetName()), QStringLiteral("Edited"));
    EXPECT_EQ(hooks.calls, (QStringList{QStringLiteral("OpenCardProperties(edit)"),
                                        QStringLiteral("MoveFocusFromCardList(no shift)"),
                                        QStringLiteral("MoveFocusFromCategoryTree(shift)")}));
}

} // namespace
