/*
 * Checks that the How to Use command hands exactly one https address to the URL opener, on a host
 * ending in the reserved .example domain and with a non-empty path. The fixture installs a
 * recording opener as the UrlOpener service for each test's lifetime.
 */
#include "CommandIds.h"
#include "ControlNames.h"
#include "MainFrame.h"
#include "SyncTestFixture.h"
#include "platform/RecordingUrlOpener.h"

#include <QAction>

namespace {

class HelpPageTest : public SyncFixture
{
protected:
    CSyncOptions options;
    platform::RecordingUrlOpener opener;
    platform::ScopedService<platform::UrlOpener> installedOpener{opener};
};

TEST_F(HelpPageTest, HowToUseOpensThePageOfTheReservedExampleDomain)
{
    CMainFrame frame(options, TrayPresence::Available);
    auto* howToUse = frame.findChild<QAction*>(ControlObjectName(CommandId::HowToUse));
    ASSERT_NE(howToUse, nullptr);

    howToUse->trigger();

    ASSERT_EQ(opener.opened().size(), 1);
    const QUrl page = opener.opened().constFirst();
    EXPECT_EQ(page.scheme(), "https");
    EXPECT_TRUE(page.host().endsWith(QStringLiteral(".example"))) << page.host().toStdString();
    EXPECT_FALSE(page.path().isEmpty());
}

} // namespace
